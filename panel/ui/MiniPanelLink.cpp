#include "panel/ui/MiniPanelLink.h"

#include "panel/ui/TalvoroMini.h"

namespace talvoro {

int CMiniPanelLink::BroadcastState(int code, int value)
{
    if (pTalvoroMini)
        pTalvoroMini->OnRemote(code, value);
    return -1;
}

} // namespace talvoro
