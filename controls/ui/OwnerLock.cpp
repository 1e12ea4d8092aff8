/*
 * Disables an owner window while a modeless window stands above it, and enables it again only if
 * this lock disabled it.
 */
#include "controls/ui/OwnerLock.h"

#include "core/ui/MyFontDialog.h"

#include <QWindow>

namespace talvoro {

bool COwnerLock::CreateAbove(CMyFontDialog& window, unsigned idd, QWidget* owner)
{
    m_pOwner = owner;
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        m_bDisabled = true;
    }
    window.SetOwner(owner);
    if (!window.Create(idd, nullptr)) {
        Release();
        return false;
    }
    if (owner && owner->windowHandle() && window.windowHandle())
        window.windowHandle()->setTransientParent(owner->windowHandle());
    return true;
}

void COwnerLock::Release()
{
    if (m_bDisabled && m_pOwner)
        m_pOwner->setEnabled(true);
    // Cleared so that a repeated Release cannot enable an owner that something else has disabled
    // since.
    m_bDisabled = false;
}

} // namespace talvoro
