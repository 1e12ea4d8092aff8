// A plug-in added through the plug-in page's manager, started from its key,
// copied into the start-up list, and started by the program itself at its
// next start on the simulated radio.
#include "common/ProgramFolderTest.h"
#include "common/StubProgram.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "integration/ui/PlugIn.h"
#include "integration/ui/PlugInGest.h"
#include "platform/ScriptedPrompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

// Adds nothing to the base fixture, which supplies the program folder, the settings files and the
// helpers that run the simulator and the program.
class PlugInOnSim : public test::ProgramFolderTest {};

// Works in two phases on one folder: the page runs inside the test and leaves Startup.dat behind,
// then the separate program reads that folder at its start.
TEST_F(PlugInOnSim, APlugInCopiedIntoTheStartUpListRunsAtTheNextStart)
{
    namespace fs = std::filesystem;
    fs::create_directories(m_folder / "PlugIn");
    // The space in the folder name checks that the path stays in one piece through the saved list
    // and both launches.
    fs::create_directories(m_root / "log tools");
    const fs::path logger = m_root / "log tools" / "logger";
    test::InstallStub(logger);

    {
        CTalvoroApp app;
        ScriptedPrompter prompter;
        app.SetPrompter(&prompter);
        CPlugIn page;
        page.m_strDataFolder = m_folder.string() + "/";
        page.show();
        const auto control = [](QWidget* w, int id) { return FindControl(w, id); };
        // Set up before the click on the configuration button, since that click opens the modal
        // dialog this handler fills in and closes.
        test::OnModal<CPlugInGest>([&](CPlugInGest* dlg) {
            static_cast<QLineEdit*>(control(dlg, 1111))->setText("Logger");
            static_cast<QLineEdit*>(control(dlg, 1219))->setText("The station log");
            static_cast<QLineEdit*>(control(dlg, 1223))->setText(QString::fromStdString(logger.string()));
            QTest::mouseClick(static_cast<QPushButton*>(control(dlg, 1234)), Qt::LeftButton);
            QTest::mouseClick(static_cast<QPushButton*>(control(dlg, 1233)), Qt::LeftButton);
            QTest::mouseClick(static_cast<QPushButton*>(control(dlg, 1)), Qt::LeftButton);
        });
        QTest::mouseClick(static_cast<QPushButton*>(control(&page, CPlugIn::IDC_PLUGIN_CONFIG)), Qt::LeftButton);
        ASSERT_FALSE(page.Key(0)->isHidden());
        EXPECT_EQ(page.Key(0)->text(), "Logger");
        QTest::mouseClick(page.Key(0), Qt::LeftButton);
        const auto fromKey = test::WaitForStub(logger);
        ASSERT_TRUE(fromKey);
        EXPECT_EQ(fromKey->argv, (std::vector<std::string>{logger.string()}));
    }

    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    // rfind from position 0 is a prefix test; on failure the message shows what StartSim returned.
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    m_profile.WriteProfileString("Ports", "COM7", pty);
    ConfigureRadio();
    m_ini.WriteInt("Setup", "Porta", 7);
    // Read before Start, so the line can only come from the page: name, path and an empty third
    // field, each quoted, ended by CR LF.
    EXPECT_EQ(test::ReadWholeFile(m_folder / "Startup.dat"), "\"Logger\"=\"" + logger.string() + "\"=\"\"\r\n");
    Start();
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
    // The key's launch was the stub's first run, so the start-up launch is the second.
    const auto atStart = test::WaitForStub(logger, 2);
    ASSERT_TRUE(atStart);
    // Unlike the key's launch, argv[0] here is the plug-in's folder with a trailing slash, not the
    // program's path.
    EXPECT_EQ(atStart->argv, (std::vector<std::string>{(m_root / "log tools").string() + "/"}));
    EXPECT_EQ(atStart->cwd, (m_root / "log tools").string());
    // Only the standard descriptors are open in the plug-in, so it inherits neither the radio's
    // port nor any file of the program.
    EXPECT_EQ(atStart->fds, "0 1 2");
    EXPECT_TRUE(Terminate()) << m_exitStatus;
}

} // namespace
} // namespace talvoro
