#pragma once
// The modeless progress window of long operations. While it exists its owner
// is disabled; the operation keeps it alive with SetPos and PollCancel, which
// run the pending events. The window is no child of its owner, so disabling
// the owner never reaches it.

#include "controls/ui/OwnerLock.h"
#include "core/ui/MyFontDialog.h"

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace talvoro {

class CProgressDlg : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 129;

    explicit CProgressDlg(unsigned captionId = 0);
    ~CProgressDlg() override;

    // Disables the owner (the parent's window, else the main window, else the
    // active window) when it is enabled, and shows the window.
    bool Create(QWidget* parent = nullptr);
    void SetCaption(const std::string& caption);
    void SetRange(int lower, int upper, const std::string& text = {});
    void SetStep(int step);
    int SetPos(int pos);
    bool PollCancel();
    void HideCancelButton();
    void TogglePositionDisplay(bool = false);
    // Re-enables the owner when this window disabled it, then closes.
    void DestroyWindow();

    QString StatusLine() const;
    QPushButton* AbortButton() const { return m_pAbort; }
    QProgressBar* Bar() const { return m_pBar; }
    QWidget* Owner() const { return m_ownerLock.Owner(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void UpdatePercent(int pos);

    QProgressBar* m_pBar;
    QLabel* m_pStatus;
    QPushButton* m_pAbort;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    std::string m_strText;
    bool m_bShowPosition = true;
    bool m_bCancel = false;
    bool m_bCancelAllowed = true;
    bool m_bCreated = false;
    COwnerLock m_ownerLock;
};

} // namespace talvoro
