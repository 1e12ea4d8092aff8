// The main window: its controls, the satellites it creates, how it shows the
// panel state, and its start-up when the radio does not answer.
#include "panel/ui/TalvoroDlg.h"

#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AutoCQ.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "integration/ui/OnAir.h"
#include "integration/ui/PlugIn.h"
#include "link/ui/NoPort.h"
#include "link/ui/PTTSet.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "panel/ui/AboutBox.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/Scale.h"
#include "panel/ui/Split.h"
#include "panel/ui/TalvoroMini.h"
#include "panel/ui/TalvoroSetup.h"
#include "panel/ui/Utility.h"
#include "platform/RestartLock.h"
#include "platform/ScriptedPrompter.h"
#include "scanning/ui/Scan.h"
#include "scanning/ui/ScanSoft.h"
#include "scanning/ui/Skeds.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

// Builds the main window on an application whose ini file, profile and program folder lie in a
// temporary folder, and checks its controls, state display, start-up and shutdown. Many tests work
// on the constructed window without running it. The start-up tests call ConfigureSilentRadio, then
// AnswerNoPort, then DoModalWithFont, in that order, because the last one blocks and only the
// timer started before it can press buttons. Message boxes go to the scripted prompter, which
// supplies the answers and records what was shown.
class TalvoroDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.m_ini.SetPathName((m_root / "Talvoro.ini").string());
        // The COM-port map lives in the user's profile.
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        // Asked for only after XDG_CONFIG_HOME has been set, so that the default path leads into
        // the temporary folder and not into the real user's configuration.
        m_app.m_profile.SetPath(CProfile::DefaultPath("Talvoro"));
        m_app.m_strAppFolder = m_root.string() + "/";
        m_app.SetPrompter(&m_prompter);
    }

    void TearDown() override
    {
        // -1 means that the test opened no pseudo-terminal, so there is nothing to close.
        if (m_master >= 0)
            close(m_master);
    }

    // A configured radio on COM7, a pseudo-terminal nobody answers on.
    void ConfigureSilentRadio()
    {
        // The test keeps the master side open but neither reads nor writes it, so commands to the
        // radio stay unanswered. O_NOCTTY keeps it from becoming the test's controlling terminal.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        // The slave side can be opened only after grantpt and unlockpt. Its path is entered as
        // COM7, the port number written to "Porta" below.
        m_app.m_profile.WriteProfileString("Ports", "COM7", ptsname(m_master));
        CIni& ini = m_app.m_ini;
        ini.WriteInt("Setup", "Porta", 7);
        ini.WriteInt("Setup", "Indirizzo", 0x58);
        ini.WriteInt("Setup", "RTX", 2);
        ini.WriteInt("Setup", "Baud", 19200);
        ini.WriteInt("Setup", "36OFF", 1);
        ini.WriteInt("Setup", "DelayMemory", 100);
        ini.WriteInt("AudioRecorder", "Abilitato", 0);
    }

    // Answers the no-answer dialog with the button, then closes the main
    // window once it runs.
    void AnswerNoPort(CTalvoroDlg& dlg, QPushButton* (CNoPort::*button)() const)
    {
        // Owned by the dialog, so the timer ends with it. It has to repeat, since the no-answer
        // dialog and the main window appear one after the other inside a single blocking call.
        auto* timer = new QTimer(&dlg);
        QObject::connect(timer, &QTimer::timeout, &dlg, [&dlg, button, this] {
            if (auto* noPort = qobject_cast<CNoPort*>(QApplication::activeModalWidget())) {
                // Copied before the click, because the click ends the dialog that holds the text.
                m_noPortMessage = noPort->MessageStatic()->text();
                (noPort->*button)()->click();
            } else if (QApplication::activeModalWidget() == &dlg && dlg.isVisible()) {
                // Read while the window is still running; the test looks at this copy after the
                // shutdown.
                m_frequencyShown = dlg.m_editFrequency->text();
                dlg.close();
            }
        });
        timer->start(50);
    }

    // m_root refers into m_temp, so m_temp must be declared first. Members are destroyed in
    // reverse order, so the folder and the prompter outlast m_app, which uses both.
    test::TempFolder m_temp;
    const fs::path& m_root = m_temp.root();
    ScriptedPrompter m_prompter;
    CTalvoroApp m_app;
    int m_master = -1;
    QString m_noPortMessage;
    QString m_frequencyShown;
};

TEST_F(TalvoroDlgTest, ConstructionCreatesTheSeventeenSatellitesWithoutShowingOne)
{
    {
        // The inner scope ends the window's life before the checks on the globals, which must then
        // be null again.
        CTalvoroDlg dlg(m_app);
        const std::vector<QWidget*> all = {pOnAir, pScanSoft, pScan,  pSplit,         pAboutBox, pUtility,
                                           pSkeds, pDlgMem,   pDlgMemRadio, pMem, pTxRx,     pAudioRecorder,
                                           pAutoCQ, pPlugIn,  pScale, pTalvoroMini,   pCustomKey};
        for (QWidget* w : all) {
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
        }
        // The band plan starts from the built-in defaults.
        EXPECT_EQ(dlg.m_bands.m_bandPlan[4].freq, 14175000);
        EXPECT_EQ(dlg.m_state.m_nMultiplier, 1000);
        EXPECT_EQ(dlg.m_state.m_cDecimalChar, '.');
    }
    // They go with the main window, and their globals with them.
    EXPECT_EQ(pOnAir, nullptr);
    EXPECT_EQ(pCustomKey, nullptr);
    EXPECT_EQ(pMem, nullptr);
}

TEST_F(TalvoroDlgTest, ControlsCarryTheirIdsAndClasses)
{
    CTalvoroDlg dlg(m_app);
    // A control passes when it is found by its object name, such as "id1000", has the class and is
    // the same widget that Control() returns. inherits() compares meta-object names, hence the
    // namespace in the strings.
    const auto is = [&](int id, const char* cls) {
        QWidget* w = dlg.findChild<QWidget*>(QStringLiteral("id%1").arg(id));
        return w && w->inherits(cls) && dlg.Control(id) == w;
    };
    for (int id : {1000, 1045, 1046, 1009})
        EXPECT_TRUE(is(id, "talvoro::CNumEdit")) << id;
    for (int id : {1042, 1043, 1007})
        EXPECT_TRUE(is(id, "talvoro::CGCColorEdit")) << id;
    for (int id : {1008, 1047, 1254, 1289, 1006})
        EXPECT_TRUE(is(id, "talvoro::CColorStaticST")) << id;
    EXPECT_TRUE(is(1312, "QFrame"));   // the frequency display's frame
    EXPECT_TRUE(is(1173, "QWidget"));  // the extension panel
    EXPECT_TRUE(is(1164, "talvoro::CPeakMeterCtrl"));
    EXPECT_TRUE(is(2000, "talvoro::CTabCtrlSSL"));
    EXPECT_TRUE(is(1236, "talvoro::CZipSliderCtl"));
    EXPECT_TRUE(is(1250, "talvoro::CZipSliderCtl"));
    for (int id = 1210; id <= 1227; ++id)
        EXPECT_TRUE(is(id, "talvoro::CMyBtnST")) << id;
    for (int id : {1028, 1040, 1031, 1032, 4, 3, 5, 6, 7, 1111, 1094, 1180, 1029, 1030, 1034, 1035, 1036, 1037, 1538,
                   1539, 1544, 1048, 1049, 1051, 1053, 1033, 1038, 1041, 1112, 1054, 1055, 1056, 1015, 1052})
        EXPECT_TRUE(is(id, "talvoro::CMyBtnST")) << id;
}

TEST_F(TalvoroDlgTest, TheWidgetsShowThePanelState)
{
    CTalvoroDlg dlg(m_app);
    dlg.m_state.SetState(PanelButton::Split, true);
    EXPECT_TRUE(dlg.Button(PanelButton::Split)->GetState());
    EXPECT_FALSE(dlg.Button(PanelButton::VfoA)->GetState());
    dlg.m_state.SetState(PanelButton::Split, false);
    EXPECT_FALSE(dlg.Button(PanelButton::Split)->GetState());

    dlg.m_state.ShowFrequency(14250000);
    EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("14.250.000"));
    dlg.m_state.ShowFrequencyText(kOffLineText);
    EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("OFF LINE"));

    dlg.m_state.m_strModeText = "CW";
    // Writing the field alone does not reach the button; Changed names the control to refresh.
    // SetState and ShowFrequency above do without this extra call.
    dlg.m_state.Changed(IDC_MODE);
    EXPECT_EQ(static_cast<QPushButton*>(dlg.Control(IDC_MODE))->text(), QStringLiteral("CW"));
    dlg.m_state.m_bExitEnabled = false;
    dlg.m_state.Changed(IDC_EXIT);
    EXPECT_FALSE(dlg.Control(IDC_EXIT)->isEnabled());

    // Polling sets the same line again and again: the line is left as it
    // stands, so a selection made in it stays.
    auto* status = static_cast<QLineEdit*>(dlg.Control(IDC_STATUS_LINE));
    dlg.m_state.SetText(dlg.m_state.m_strStatusLine, "USB VFO-A", IDC_STATUS_LINE);
    // QLineEdit drops its selection when its text is set, even to the same words, so "USB" still
    // being selected proves that the line was not written again.
    status->setSelection(0, 3);
    dlg.m_state.SetText(dlg.m_state.m_strStatusLine, "USB VFO-A", IDC_STATUS_LINE);
    EXPECT_EQ(status->selectedText(), QStringLiteral("USB"));
    dlg.m_state.SetText(dlg.m_state.m_strStatusLine, "LSB VFO-A", IDC_STATUS_LINE);
    EXPECT_EQ(status->text(), QStringLiteral("LSB VFO-A"));
}

TEST_F(TalvoroDlgTest, TheLinkLampsFollowTheirSwapsAtMostOnceARefreshPeriod)
{
    m_app.LoadLinkBitmaps();
    CTalvoroDlg dlg(m_app);
    auto* rx = static_cast<QLabel*>(dlg.Control(IDC_LAMP_RX));
    auto* tx = static_cast<QLabel*>(dlg.Control(IDC_LAMP_TX));
    const QImage lit = m_app.GetLinkBitmap(1).toImage();
    // The pixmaps are compared by their image content, so a lamp counts as lit when it shows image
    // 1, whichever pixmap object holds it.
    auto rxLit = [&] { return rx->pixmap().toImage() == lit; };
    auto txLit = [&] { return tx->pixmap().toImage() == lit; };
    // Frames back to back, the events not run between them: the lamps change
    // once at most, not with every frame.
    CPanelState& s = dlg.m_state;
    int changes = 0;
    // Nine flips are an odd number, so the toggle ends opposite to where it began. An update held
    // back during the loop must still be made up for afterwards.
    for (int frame = 0; frame < 9; ++frame) {
        const bool before = rxLit();
        s.m_nLampToggle ^= 1;
        s.m_bLampsBoth = false;
        s.Changed(IDC_LAMP_RX);
        changes += rxLit() != before;
    }
    EXPECT_LE(changes, 1);
    // Then they show what the state says, and both the second image when a
    // received buffer set both.
    const bool rxFirst = s.m_nLampToggle != 0;
    // The two lamps are opposites here: a toggle other than 0 lights RX and leaves TX dark, and 0
    // does the reverse.
    EXPECT_TRUE(test::PumpUntil([&] { return rxLit() == rxFirst && txLit() == !rxFirst; }));
    s.m_bLampsBoth = true;
    s.Changed(IDC_LAMP_RX);
    EXPECT_TRUE(test::PumpUntil([&] { return !rxLit() && !txLit(); }));
}

TEST_F(TalvoroDlgTest, ASavedPositionIsUsedOnlyInsideTheDesktop)
{
    // Two zeros are refused although 0 lies within the range of 0 to 1080. Below, -5 starts before
    // the range and 1200 ends past it.
    EXPECT_FALSE(CTalvoroDlg::IsSavedPositionUsable(0, 0, 0, 1080));
    EXPECT_TRUE(CTalvoroDlg::IsSavedPositionUsable(100, 700, 0, 1080));
    EXPECT_FALSE(CTalvoroDlg::IsSavedPositionUsable(-5, 500, 0, 1080));
    EXPECT_FALSE(CTalvoroDlg::IsSavedPositionUsable(600, 1200, 0, 1080));
}

TEST_F(TalvoroDlgTest, ExitInTheNoAnswerDialogEndsTheStartUp)
{
    ConfigureSilentRadio();
    CTalvoroDlg dlg(m_app);
    AnswerNoPort(dlg, &CNoPort::ExitButton);
    EXPECT_EQ(dlg.DoModalWithFont("Arial", 9), IDCANCEL);
    // GoogleTest evaluates the streamed text only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;
    EXPECT_EQ(m_noPortMessage, QStringLiteral("Serial port COM:7 not working.\n\nSet now ?"));
    EXPECT_FALSE(dlg.isVisible());
    // The default of -1 comes back because no "Child" entry was written.
    EXPECT_FALSE(dlg.m_state.m_bOffLine);
    // The start-up ended before the window ran: nothing was saved.
    EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "Child", -1), -1);
}

TEST_F(TalvoroDlgTest, WorkingOffLineRunsTheWindowWithOffLineShownAndClosesInOrder)
{
    ConfigureSilentRadio();
    m_prompter.answers = {IDYES};
    m_app.m_ini.WriteInt("CurrentSet", "Child", 3);
    CTalvoroDlg dlg(m_app);
    AnswerNoPort(dlg, &CNoPort::OffLineButton);
    dlg.DoModalWithFont("Arial", 9);
    EXPECT_EQ(m_frequencyShown, QStringLiteral("OFF LINE"));
    EXPECT_TRUE(dlg.m_state.m_bOffLine);
    EXPECT_TRUE(dlg.m_state.m_bExiting);
    // The shutdown saved the settings: the active page among them.
    EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "Child", -1), 3);
    EXPECT_EQ(dlg.m_tabCtrl->TabBar()->tabText(3), QStringLiteral("Scanner Softw."));
    EXPECT_EQ(dlg.m_tabCtrl->GetPageCount(), 11);
}

TEST_F(TalvoroDlgTest, TheSetupHookOpensTheConfigurationDialogAndCancelLeavesNoRestartMark)
{
    CTalvoroDlg dlg(m_app);
    bool opened = false;
    // Set up before RunSetupDialog, which returns only after the dialog has closed. The opened
    // flag shows that the handler really ran.
    test::OnModal<CTalvoroSetup>([&](CTalvoroSetup* setup) {
        opened = true;
        setup->reject();
    });
    dlg.RunSetupDialog();
    EXPECT_TRUE(opened);
    EXPECT_EQ(dlg.m_state.m_bConfigChanged, 0);
}

TEST_F(TalvoroDlgTest, ThePttButtonOfTheConfigurationDialogFillsItsPttFields)
{
    CTalvoroDlg dlg(m_app);
    std::string pttOn;
    test::OnModal<CTalvoroSetup>([&](CTalvoroSetup* setup) {
        // The handler for the inner dialog must be in place before the click below, which blocks
        // until the PTT dialog has closed.
        test::OnModal<CPTTSet>([&, setup](CPTTSet* ptt) {
            ptt->OnEdit()->setText(QStringLiteral("@[tx]@"));
            ptt->accept();
            // Once the PTT dialog's run has returned to the configuration dialog.
            QTimer::singleShot(0, setup, [&, setup] {
                pttOn = setup->m_model.m_strPttOn;
                setup->reject();
            });
        });
        static_cast<QPushButton*>(setup->Control(CTalvoroSetup::IDC_PTT))->click();
    });
    dlg.RunSetupDialog();
    EXPECT_EQ(pttOn, "@[tx]@");
    EXPECT_EQ(dlg.m_state.m_bConfigChanged, 0);
}

TEST_F(TalvoroDlgTest, ARestartThatCannotStartIsReported)
{
    // The restart lock cannot be made where a file stands in for the folder.
    const fs::path notAFolder = m_root / "runtime";
    // A path that leads through a plain file cannot be opened, whoever runs the test, so the
    // failure does not depend on access rights.
    std::ofstream(notAFolder) << "x";
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::optional<std::string> savedDir = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_RUNTIME_DIR", notAFolder.c_str(), 1);
    // Starts as true, so the check below also fails when RestartProgram was not called.
    bool restarted = true;
    // Never a restart that starts: it would run this test program again.
    if (const int fd = OpenRestartLock(RestartLockPath()); fd >= 0) {
        CloseRestartLock(fd);
        ADD_FAILURE() << "the restart lock opened at " << RestartLockPath();
    } else {
        CTalvoroDlg dlg(m_app);
        restarted = dlg.RestartProgram();
    }
    // Put back before the checks, because ASSERT_EQ may leave the test early and later tests in
    // the same process would see the changed variable.
    if (savedDir)
        setenv("XDG_RUNTIME_DIR", savedDir->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(restarted);
    // An assertion that stops the test, since the next lines read the first entry.
    ASSERT_EQ(m_prompter.shown.size(), 1u);
    EXPECT_EQ(m_prompter.shown[0].text, "The program could not be restarted: start it again.");
    EXPECT_EQ(m_prompter.shown[0].flags, MB_OK | MB_ICONERROR);
}

} // namespace
} // namespace talvoro
