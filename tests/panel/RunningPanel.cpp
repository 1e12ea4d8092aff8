/*
 * Repeats pred on the UI thread, carrying each result back by reference.
 */
#include "RunningPanel.h"

namespace talvoro::test {

bool RunningPanel::PanelShows(const std::function<bool()>& pred)
{
    return WaitFor([&] {
        bool ok = false;
        rig.Ui([&] { ok = pred(); });
        return ok;
    });
}

} // namespace talvoro::test
