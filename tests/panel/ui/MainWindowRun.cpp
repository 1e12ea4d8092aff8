/*
 * Runs the main window inside a modal loop and prepares the folder, settings and radio link it
 * starts from. A test first calls UseDriver or UseSimPty, which write the settings into m_app, and
 * then RunWindow or RunOnVfoA, which build the dialog on that same m_app. The test's own code runs
 * from a timer callback within the modal loop, so it waits for the radio by pumping events, not by
 * returning.
 */
#include "MainWindowRun.h"

#include "common/PrivateBus.h"
#include "core/Operations.h"
#include "core/Profile.h"
#include "controls/ui/NumEdit.h"
#include "panel/RemoteCode.h"
#include "panel/ui/TalvoroDlg.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace talvoro::test {

namespace fs = std::filesystem;

// The main window and the windows around it need a desktop screen: the
// offscreen platform runs on one, before the application starts.
const bool kDesktopScreen = [] {
    // A platform the caller chose, such as xcb, is left alone.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TALVORO_SOURCE_DIR "/tests/panel/ui/screen.json");
    return true;
}();

bool RunMainWindow(CTalvoroApp& app, CTalvoroDlg& dlg, const std::function<void()>& act)
{
    app.m_pMainDlg = &dlg;
    bool ran = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dlg, [&] {
        // As the operator would: once the window shows and no operation (the
        // start-up) runs.
        if (ran || QApplication::activeModalWidget() != &dlg || !dlg.isVisible() || Operations().Busy())
            return;
        // Set before act runs: act may pump events, and a further tick would otherwise start it
        // again inside itself.
        ran = true;
        timer.stop();
        act();
        // Also when hidden for the mini panel: the close brings it back to exit.
        dlg.close();
    });
    timer.start(20);
    dlg.DoModalWithFont("Arial", 9);
    // The dialog belongs to the caller and may be destroyed next, so the application must not keep
    // its address.
    app.m_pMainDlg = nullptr;
    return ran;
}

void MainWindowTest::SetUp()
{
    UseFolder(m_app, m_folder, &m_prompter);
    m_app.m_strAppFolder = m_folder.path();
}

void MainWindowTest::ConfigureRadio()
{
    CIni& ini = m_app.m_ini;
    // The same address stands in the frames that tests compare, FE FE 58 E0, so the two change
    // together.
    ini.WriteInt("Setup", "Indirizzo", 0x58);
    ini.WriteInt("Setup", "RTX", 2);
    ini.WriteInt("Setup", "36OFF", 1);
    ini.WriteInt("AudioRecorder", "Abilitato", 0);
}

void MainWindowTest::UseDriver()
{
    // A copy of its own, so that every test meets a fresh radio.
    const std::string built = std::string(TALVORO_BINARY_DIR) + "/Drivers/SimRadio.so";
    ASSERT_TRUE(fs::exists(built)) << "build the simulated radio's driver library first: " << built;
    fs::create_directories(m_folder.file("Drivers"));
    const std::string driver = m_folder.file("Drivers/SimRadio.so");
    // Throws when the copy already exists, so a test calls this once.
    fs::copy_file(built, driver);
    ASSERT_TRUE(m_library.Open(driver));
    m_query = reinterpret_cast<int (*)(const char*)>(m_library.Symbol("SimDriverQuery"));
    ASSERT_NE(m_query, nullptr);
    ConfigureRadio();
    m_app.m_ini.WriteInt("Setup", "Porta", 0);
    m_app.m_ini.WriteString("Setup", "Driver", "SimRadio.so - Simulated IC-706MKII/G radio");
    m_app.m_ini.WriteInt("Setup", "DelayMemory", 100);
}

void MainWindowTest::UseSimPty()
{
    std::string error;
    ASSERT_TRUE(m_sim.Start(&error)) << error;
    m_app.m_profile.WriteProfileString("Ports", "COM7", m_sim.SlavePath());
    ConfigureRadio();
    // Port 7 goes with the COM7 entry above, which holds the pseudo-terminal's path.
    m_app.m_ini.WriteInt("Setup", "Porta", 7);
    m_app.m_ini.WriteInt("Setup", "Baud", 19200);
}

void MainWindowTest::RunWindow(const std::function<void(CTalvoroDlg&)>& act)
{
    CTalvoroDlg dlg(m_app);
    EXPECT_TRUE(RunMainWindow(m_app, dlg, [&] { act(dlg); }));
}

void MainWindowTest::RunOnVfoA(const std::function<void(CTalvoroDlg&)>& act)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // A failed assertion returns from this lambda only: act is skipped and RunMainWindow still
        // closes the window.
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
        ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 0; }));
        act(dlg);
    });
}

bool MainWindowTest::RadioHas(const std::function<bool(const SimRadioState&)>& pred)
{
    return PumpUntil([&] { return pred(m_sim.Radio().State()); });
}

bool MainWindowTest::RegisterListener(StateListener& listener, const QString& name)
{
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(PrivateBus::Address()), name);
    listener.Listen(client);
    QDBusMessage reg = QDBusMessage::createMethodCall("com.quenbel.Talvoro", "/com/quenbel/Talvoro/Remote",
                                                      "com.quenbel.Talvoro.Remote", "Command");
    reg << int(kRcRegister) << 0;
    // Asynchronous, because a blocking call would hold up the event loop that the window runs on
    // in this thread.
    QDBusPendingCall registered = client.asyncCall(reg);
    // An error reply finishes the call too, so true means answered, not accepted.
    return PumpUntil([&] { return registered.isFinished(); });
}

void MainWindowTest::Click(CTalvoroDlg& dlg, int id)
{
    static_cast<QPushButton*>(dlg.Control(id))->click();
}

} // namespace talvoro::test
