#pragma once
// The countdown window of a due schedule: a text and the Abort button. While
// it exists the main window is disabled for the user; Abort, Esc and the
// close box only set the abort flag, which the countdown tests.

#include "controls/ui/OwnerLock.h"
#include "core/ui/MyFontDialog.h"
#include "scanning/SkedsModel.h"


class QLabel;

namespace talvoro {

class CAttivaSkeds : public CMyFontDialog, public SkedCountdown {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 229;
    static constexpr int IDC_TEXT = 1096;

    explicit CAttivaSkeds(QWidget* parent);
    ~CAttivaSkeds() override;

    // Disables the parent's top-level window when it is enabled and shows
    // this one (a window of its own, so the disabling never reaches it).
    bool Create() override;
    using CMyFontDialog::Create;
    void ReEnableOwner();
    void DestroyWindow();
    void OnAbort() { m_bAbort = true; }

    // SkedCountdown.
    void SetText(const std::string& text) override;
    void Beep() override;
    bool PumpAndTestAbort() override;
    bool Wait(unsigned ms) override;
    void Destroy() override { DestroyWindow(); }

    QString Text() const;

protected:
    bool OnInitDialog() override;
    void OnCancel() override { OnAbort(); }
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* m_pParent;
    QLabel* m_pText;
    bool m_bAbort = false;
    COwnerLock m_ownerLock;
    bool m_bCreated = false;
};

} // namespace talvoro
