#pragma once
// The main window in a window test: RunMainWindow runs it modally, and
// MainWindowTest is the fixture of the tests that run it in a folder of their
// own, on the simulated radio's driver library or on a pseudo-terminal.

#include "common/StateListener.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "platform/DynamicLibrary.h"
#include "platform/ScriptedPrompter.h"
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace talvoro {

class CTalvoroDlg;

namespace test {

// Runs the window modally: act runs once it shows, and the window is closed
// after it (nothing more once act has shut it down). False when the window
// never showed (act did not run).
bool RunMainWindow(CTalvoroApp& app, CTalvoroDlg& dlg, const std::function<void()>& act);

// The application on a temporary folder and a profile of its own. UseDriver
// and UseSimPty give it a configured IC-706MKII/G.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { m_sim.Stop(); }

    // The link through a fresh copy of the simulated radio's driver library,
    // which m_query asks about the radio.
    void UseDriver();
    // The link on COM7 at 19200 baud, m_sim serving it on a pseudo-terminal.
    void UseSimPty();

    // The main window on the radio; act runs once it shows, then it closes.
    void RunWindow(const std::function<void(CTalvoroDlg&)>& act);
    // The same, act running once the window shows m_sim's frequency
    // (14.250.000) and the radio is on VFO A.
    void RunOnVfoA(const std::function<void(CTalvoroDlg&)>& act);

    // Whether m_sim's radio comes to meet pred.
    bool RadioHas(const std::function<bool(const SimRadioState&)>& pred);
    static void Click(CTalvoroDlg& dlg, int id);
    // While the window runs: a client connection `name` to the test's
    // private bus, registered (code 66) for the state broadcasts, which
    // listener hears; false when the registration never came back. The test
    // ends it with QDBusConnection::disconnectFromBus(name).
    static bool RegisterListener(StateListener& listener, const QString& name);

    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    CTalvoroApp m_app;
    DynamicLibrary m_library;
    int (*m_query)(const char*) = nullptr;
    SimPtyServer m_sim;

private:
    void ConfigureRadio();
};

} // namespace test
} // namespace talvoro
