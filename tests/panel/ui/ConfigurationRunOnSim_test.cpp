// The configuration walk-through: from the simulated radio's driver library,
// through the configuration dialog and its port dialog, to a COM number mapped
// to talvoro-sim's pseudo-terminal; the configuration run asks for a restart,
// and the program started on what was stored shows the radio over the
// terminal. Then the way back, from the terminal to the driver library.
#include "common/ProgramFolderTest.h"
#include "MainWindowRun.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "link/ui/ComSet.h"
#include "panel/UtilityModel.h"
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroSetup.h"
#include "panel/ui/Utility.h"
#include "platform/ScriptedPrompter.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <type_traits>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

const std::string kDriverLine = "SimRadio.so - Simulated IC-706MKII/G radio";
const std::string kRestartText = "To enable the new configuration, the program will be restarted";

// The main window; the new instance is started by the test, not by the window.
class WalkThroughDlg : public CTalvoroDlg {
public:
    using CTalvoroDlg::CTalvoroDlg;
    bool RestartProgram() override
    {
        ++restarts;
        return true;
    }
    int restarts = 0;
};

class ConfigurationRunOnSim : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        const fs::path built = fs::path(TALVORO_BINARY_DIR) / "Drivers" / "SimRadio.so";
        ASSERT_TRUE(fs::exists(built)) << "build the simulated radio's driver library first: " << built;
        fs::create_directories(m_folder / "Drivers");
        fs::copy_file(built, m_folder / "Drivers" / "SimRadio.so");

        // The program in this process runs on the same folder and profile.
        m_app.m_ini.SetPathName(m_ini.GetPathName());
        m_app.m_profile.SetPath(m_profile.GetPath());
        m_app.m_strAppFolder = m_folder.string() + "/";
        m_app.SetPrompter(&m_prompter);

        m_pty = StartSim(TALVORO_SIM_PROGRAM);
        ASSERT_EQ(m_pty.rfind("/dev/pts/", 0), 0u) << m_pty;
        m_profile.WriteProfileString("Ports", "COM7", m_pty);

        // The radio on the driver library.
        ConfigureRadio();
        m_ini.WriteInt("Setup", "Porta", 0);
        m_ini.WriteString("Setup", "Driver", kDriverLine);
        m_ini.WriteInt("Setup", "DelayMemory", 100);
    }

    // Once the configuration dialog is up: its port button, the line of the
    // port dialog that begins with linePrefix, OK there and OK in the
    // configuration dialog. The chosen line's text goes to m_chosenLine.
    void SwitchPortOnNextSetup(const std::string& linePrefix)
    {
        m_chosenLine.clear();
        test::OnModal<CTalvoroSetup>([this, linePrefix](CTalvoroSetup* setup) {
            test::OnModal<CComSet>([this, linePrefix](CComSet* com) {
                QComboBox* port = com->Combo(CComSet::IDC_PORT);
                for (int i = 0; i < port->count(); ++i) {
                    if (port->itemText(i).startsWith(QString::fromStdString(linePrefix))) {
                        port->setCurrentIndex(i);
                        emit port->activated(i);
                        m_chosenLine = port->itemText(i).toStdString();
                        break;
                    }
                }
                FindControl<QPushButton>(com, IDOK)->click();
            });
            // The port dialog runs inside the click and is closed when it returns.
            static_cast<QPushButton*>(setup->Control(CTalvoroSetup::IDC_PORT))->click();
            static_cast<QPushButton*>(setup->Control(1))->click();
        });
    }

    // The main window running on the configured link until act has run.
    void RunWindow(const std::function<void(WalkThroughDlg&)>& act)
    {
        WalkThroughDlg dlg(m_app);
        EXPECT_TRUE(test::RunMainWindow(m_app, dlg, [&] { act(dlg); }));
    }

    // The radio's frequency as the window in this process shows it.
    static bool ShowsTheRadio(CTalvoroDlg& dlg)
    {
        return test::PumpUntil([&] { return dlg.m_editFrequency->text() == QStringLiteral("14.250.000"); });
    }

    // The configuration run from the utility page's Configuration button,
    // switching the port; the window is shut down for the restart.
    void RunConfiguration(WalkThroughDlg& dlg, const std::string& linePrefix)
    {
        SwitchPortOnNextSetup(linePrefix);
        pUtility->Button(IDC_UTILITY_CONFIGURATION)->click();
        EXPECT_EQ(dlg.restarts, 1);
        EXPECT_TRUE(dlg.m_state.m_bExiting);
        EXPECT_FALSE(dlg.isVisible());
    }

    bool RestartWasAnnounced() const
    {
        for (const auto& shown : m_prompter.shown)
            if (shown.text == kRestartText)
                return true;
        return false;
    }

    // The program started for the restart, on what the dialog stored: it
    // shows the radio's frequency, and closes in order.
    void RestartedProgramShowsTheRadio()
    {
        fs::remove(m_root / "panel.txt");
        fs::remove(m_root / "traffic.log");
        Start({"--Restart"});
        EXPECT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
        EXPECT_TRUE(PanelShows("  -  RTX: IC706MKII/G"));
        EXPECT_TRUE(Terminate()) << m_exitStatus;
    }

    void ExpectPseudoTerminalStored()
    {
        EXPECT_EQ(m_chosenLine.rfind("COM7 - " + m_pty, 0), 0u) << m_chosenLine;
        EXPECT_EQ(m_ini.GetString("Setup", "Porta"), "7");
        EXPECT_EQ(m_ini.GetString("Setup", "Driver", "none"), "");
        EXPECT_EQ(m_ini.GetString("Setup", "Indirizzo"), "88");
        EXPECT_EQ(m_ini.GetString("Setup", "RTX"), "2");
        EXPECT_EQ(m_ini.GetString("Setup", "Baud"), "19200");
    }

    void ExpectDriverStored()
    {
        EXPECT_EQ(m_chosenLine.rfind(kDriverLine + " - Ver. ", 0), 0u) << m_chosenLine;
        EXPECT_EQ(m_ini.GetString("Setup", "Porta"), "0");
        EXPECT_EQ(m_ini.GetString("Setup", "Driver"), m_chosenLine);
    }

    // The program's traffic log names the link it opened.
    std::string TrafficLog() const { return test::ReadWholeFile(m_root / "traffic.log"); }

    CTalvoroApp m_app;
    ScriptedPrompter m_prompter;
    std::string m_pty;
    std::string m_chosenLine;
};

TEST_F(ConfigurationRunOnSim, TheConfigurationDialogSwitchesTheDriverToThePseudoTerminalAndBack)
{
    // To the pseudo-terminal: the dialog as the main window opens it.
    {
        WalkThroughDlg dlg(m_app);
        SwitchPortOnNextSetup("COM7");
        dlg.RunSetupDialog();
        EXPECT_EQ(dlg.m_state.m_bConfigChanged, 1) << "the restart mark";
    }
    ExpectPseudoTerminalStored();
    RestartedProgramShowsTheRadio();
    EXPECT_NE(TrafficLog().find("COM Port : COM7,19200,8,N,1"), std::string::npos) << TrafficLog();
    EXPECT_NE(TrafficLog().find("RX:FEFEE058030000251400FD"), std::string::npos);

    // And back to the driver library; without talvoro-sim the radio can only
    // be the library's.
    {
        WalkThroughDlg dlg(m_app);
        SwitchPortOnNextSetup("SimRadio.so");
        dlg.RunSetupDialog();
        EXPECT_EQ(dlg.m_state.m_bConfigChanged, 1);
    }
    ExpectDriverStored();
    Kill(m_sim);
    RestartedProgramShowsTheRadio();
    EXPECT_EQ(TrafficLog().find("COM Port : COM7"), std::string::npos) << TrafficLog();
}

TEST_F(ConfigurationRunOnSim, TheRunningWindowsConfigurationRunRestartsOnThePseudoTerminalAndBack)
{
    RunWindow([&](WalkThroughDlg& dlg) {
        ASSERT_TRUE(ShowsTheRadio(dlg)) << "over the driver library";
        RunConfiguration(dlg, "COM7");
    });
    EXPECT_TRUE(RestartWasAnnounced());
    ExpectPseudoTerminalStored();
    RestartedProgramShowsTheRadio();

    m_prompter.shown.clear();
    RunWindow([&](WalkThroughDlg& dlg) {
        ASSERT_TRUE(ShowsTheRadio(dlg)) << "over the pseudo-terminal";
        RunConfiguration(dlg, "SimRadio.so");
    });
    EXPECT_TRUE(RestartWasAnnounced());
    ExpectDriverStored();
    Kill(m_sim);
    RestartedProgramShowsTheRadio();
}

TEST_F(ConfigurationRunOnSim, OnTheRunCommandsSeedOkWithoutAChangeKeepsTheSimulatedRadio)
{
    // The folder as the run command lays it out, and as earlier run commands
    // did, without "Porta"; the transceive warning is taken as shown, as the
    // screenshot script does.
    const std::string seed = (fs::path(TALVORO_SOURCE_DIR) / "scripts" / "seed-ini.sh").string();
    for (bool withPort : {true, false}) {
        SCOPED_TRACE(withPort ? "seeded" : "seeded without Porta");
        ASSERT_EQ(std::system(("bash '" + seed + "' > '" + m_ini.GetPathName() + "'").c_str()), 0);
        ASSERT_EQ(m_ini.GetString("Setup", "Porta", "none"), "0");
        if (!withPort)
            m_ini.DeleteKey("Setup", "Porta");
        m_ini.WriteInt("Setup", "36OFF", 1);

        std::string summary, shownLine;
        {
            WalkThroughDlg dlg(m_app);
            test::OnModal<CTalvoroSetup>([&](CTalvoroSetup* setup) {
                auto* portButton = static_cast<QPushButton*>(setup->Control(CTalvoroSetup::IDC_PORT));
                summary = portButton->text().toStdString();
                test::OnModal<CComSet>([&](CComSet* com) {
                    shownLine = com->Combo(CComSet::IDC_PORT)->currentText().toStdString();
                    FindControl<QPushButton>(com, IDOK)->click();
                });
                portButton->click();
                static_cast<QPushButton*>(setup->Control(1))->click();
            });
            dlg.RunSetupDialog();
            EXPECT_EQ(dlg.m_state.m_bConfigChanged, 1);
        }
        EXPECT_EQ(summary.rfind(kDriverLine, 0), 0u) << "the configuration dialog shows the link in use: " << summary;
        EXPECT_EQ(shownLine.rfind(kDriverLine + " - Ver. ", 0), 0u) << "the port dialog too: " << shownLine;
        EXPECT_EQ(m_ini.GetString("Setup", "Porta"), "0");
        EXPECT_EQ(m_ini.GetString("Setup", "Driver").rfind(kDriverLine, 0), 0u) << m_ini.GetString("Setup", "Driver");
        Kill(m_sim);
        RestartedProgramShowsTheRadio();
    }
}

} // namespace
} // namespace talvoro
