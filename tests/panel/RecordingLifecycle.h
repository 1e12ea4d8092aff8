/*
 * Keeps a list of the program steps that the code under test asks for, so a test can compare log
 * with the order it expects. One object implements both interfaces and has a single list. Pumping,
 * waiting, pausing and the no-port dialog leave no entry in it.
 */
#pragma once
// The main window's host and lifecycle steps for tests: waits return at once,
// each step is recorded in order.

#include "panel/LifecycleCommands.h"
#include "panel/PanelHost.h"

#include <string>
#include <vector>

namespace talvoro::test {

class RecordingLifecycle : public PanelHost, public LifecycleCommands {
public:
    void PumpMessages() override {}
    bool WaitWithMessages(int) override { return true; }
    void Pause(int) override {}
    std::chrono::microseconds WaitForMessage(std::chrono::microseconds max) override { return max; }
    int RunNoPortDialog(int) override { return 0; }
    void RunSetupDialog() override { log.push_back("RunSetupDialog"); }
    // The step is logged before the answer is given, so a restart that fails shows in log too.
    bool RestartProgram() override { log.push_back("Restart"); return restarts; }
    void PlaceRecorderWindow() override { log.push_back("PlaceRecorder"); }
    void PlacePttWindow() override { log.push_back("PlacePtt"); }
    void PlaceCustomKeyWindow() override { log.push_back("PlaceCustomKey"); }
    void RunSetup() override { log.push_back("RunSetup"); }
    void SaveSettings() override { log.push_back("SaveSettings"); }
    void Shutdown() override { log.push_back("Shutdown"); }
    void Sync() override { log.push_back("Sync"); }

    // What RestartProgram answers; false plays a restart that did not happen.
    bool restarts = true;
    std::vector<std::string> log;
};

} // namespace talvoro::test
