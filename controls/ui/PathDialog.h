#pragma once
// The folder picker: a folder browser with a box in which a path can also be
// typed. OK checks the path, offers to create a missing folder with its
// parents, and stays open while the path is refused.

#include <QFileDialog>
#include <QPushButton>
#include <string>

namespace talvoro {

class Prompter;
class CPathDialog;

// The browser window: it runs the checks when OK is pressed.
class CPathDialogSub : public QFileDialog {
    Q_OBJECT
public:
    CPathDialogSub(CPathDialog& owner, QWidget* parent);
    // The typed path as typed, or the current folder when nothing is typed.
    QString TypedPath() const;
    QPushButton* OkButton() const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CPathDialog& m_owner;
};

class CPathDialog {
public:
    CPathDialog(const std::string& caption, const std::string& title, const std::string& initialFolder,
                QWidget* parent = nullptr);
    virtual ~CPathDialog() = default;

    // IDOK (1) when OK accepted a valid existing folder, else -1.
    virtual int DoModal();
    std::string GetPathName() const { return m_strPath; }

    // Message boxes go here (default: the application's).
    void SetPrompter(Prompter* prompter) { m_pPrompter = prompter; }

private:
    friend class CPathDialogSub;
    bool OnOK(const std::string& path);

    std::string m_strCaption;
    std::string m_strTitle;
    std::string m_strInitialFolder;
    std::string m_strPath;
    QWidget* m_pParent;
    Prompter* m_pPrompter = nullptr;
    bool m_bAccepted = false;
};

} // namespace talvoro
