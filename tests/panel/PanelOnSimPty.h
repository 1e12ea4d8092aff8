#pragma once
// The running panel against the simulated radio served on a raw
// pseudo-terminal, once per serial back-end (the test parameter).

#include "RunningPanel.h"

#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace talvoro::test {

class PanelOnSimPty : public ::testing::TestWithParam<int>, public RunningPanel {
protected:
    void StartSim()
    {
        SimPtyOptions options;
        options.turnaroundMs = 30;   // five reads take well over 105 ms
        sim = std::make_unique<SimPtyServer>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
    }
    void TearDown() override
    {
        rig.Ui([&] { rig.lifecycle->Shutdown(); });
        sim->Stop();
    }

    std::unique_ptr<SimPtyServer> sim;
};

} // namespace talvoro::test
