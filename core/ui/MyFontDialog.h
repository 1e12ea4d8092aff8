#pragma once
// The base of the program's dialogs: a dialog shown in a chosen font. A dialog
// given no font of its own takes its owner's font and keeps it for later runs.
// Dialogs build their controls in code; OnInitDialog runs before each showing.

#include <QDialog>
#include <QPointer>

#include <string>

namespace talvoro {

// Points of a font height in logical units (negative: character height) at
// a resolution in dots per inch, rounded: -12 at 96 gives 9.
int PointsFromPixelHeight(int height, int dpiY);

class CMyFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMyFontDialog(unsigned templateId, QWidget* parent = nullptr);
    CMyFontDialog();

    // Refuses (false, nothing changed) an empty face or a size below 1.
    bool SetDialogFont(const std::string& face, int size);
    // SetDialogFont, then DoModal, which runs even when the font was refused.
    int DoModalWithFont(const std::string& face, int size);
    // Modal run in the dialog's font: 1 OK, 2 cancel, or the id EndDialog gave.
    virtual int DoModal();
    // Modeless showing in the dialog's font, as a window owned by parent.
    virtual bool Create(unsigned templateId, QWidget* parent);

    // Copies the owner's face and size; false when there is no owner.
    bool GetOwnerFont();
    // The face when it has at least 2 characters, else the window's own face.
    std::string GetFontName() const;
    // The size when above 0, else the owner's, else 8.
    int GetFontSize();

    // The window whose font is taken when the dialog has no size of its own;
    // without one, the dialog's parent window, else the active window.
    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    unsigned GetTemplateId() const { return m_nIDTemplate; }

    // Ends the modal run (or hides the modeless window) with the result.
    void EndDialog(int result);
    void done(int result) override;
    // True while the window ends its own run: the close this sends is no
    // request to close it.
    bool IsEndingItsRun() const { return m_bEnding; }

    // The help topic F1 opens.
    virtual unsigned GetHelpContextId() const { return m_nIDTemplate; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK();
    virtual void OnCancel();
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* SafeOwner() const;
    void ApplyFont();

    std::string m_strFaceName;
    int m_nPointSize = 0;
    unsigned m_nIDTemplate = 0;
    QPointer<QWidget> m_pOwner;
    bool m_bEnding = false;
};

} // namespace talvoro
