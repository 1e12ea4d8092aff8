#include "RunningPanel.h"

namespace talvoro::test {

bool RunningPanel::StartUp()
{
    bool ok = false;
    rig.Ui([&] {
        ok = rig.lifecycle->InitialSettings();
        rig.state.m_bInitialising = 0;
        ok = ok && rig.lifecycle->StartupSpeedTest();
        if (ok)
            rig.lifecycle->StartupReadState();
    });
    return ok;
}

bool RunningPanel::PanelShows(const std::function<bool()>& pred)
{
    return WaitFor([&] {
        bool ok = false;
        rig.Ui([&] { ok = pred(); });
        return ok;
    });
}

} // namespace talvoro::test
