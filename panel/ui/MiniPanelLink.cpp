/*
 * Forwards state broadcasts to the mini panel and start-up launches to the application folder's
 * list; a null global skips the work.
 */
#include "panel/ui/MiniPanelLink.h"

#include "core/ui/TalvoroApp.h"
#include "integration/StartupList.h"
#include "panel/ui/TalvoroMini.h"

namespace talvoro {

int CMiniPanelLink::BroadcastState(int code, int value)
{
    if (pTalvoroMini)
        pTalvoroMini->OnRemote(code, value);
    return -1;
}

void CMiniPanelLink::LaunchStartupPrograms()
{
    if (theApp)
        talvoro::LaunchStartupPrograms(theApp->m_strAppFolder);
}

} // namespace talvoro
