#pragma once
// A modeless window above an owner that stays disabled while the window is up,
// as under a modal one. The window is a top-level window of its own (no
// parent), so disabling the owner never reaches it.

#include <QPointer>
#include <QWidget>

namespace talvoro {

class CMyFontDialog;

class COwnerLock {
public:
    // Disables owner when it is enabled, then creates window (dialog idd)
    // above it; on failure the owner is enabled again.
    bool CreateAbove(CMyFontDialog& window, unsigned idd, QWidget* owner);
    // Enables the owner again when this lock disabled it.
    void Release();
    QWidget* Owner() const { return m_pOwner; }

private:
    QPointer<QWidget> m_pOwner;
    bool m_bDisabled = false;
};

} // namespace talvoro
