// The PTT window offscreen: its buttons key and release the transmitter
// through fake serial devices that record RTS and DTR (a pseudo-terminal has
// neither), Tune on the window's own timer with a modal box open, the counters and their ini keys, the
// radio's reported state, the Setup button, and the PTT hot key of the
// application's key hook ending in the transmit switch.

#include "link/ui/TxRx.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "link/LinkTestSupport.h"
#include "link/PttLink.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "link/ui/PTTSet.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace talvoro {
namespace {

using test::FakeSerialDevice;
using test::OnModal;
using test::When;
using test::TempFolder;
using State = FakeSerialDevice::State;
using Texts = std::vector<std::string>;

// Counts exact matches only. Tests use it where other log entries may stand in between and the
// whole list is not compared.
int Count(const std::vector<std::string>& v, const std::string& s)
{
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// The fake device, with an open that can be made to fail.
class FailingDevice : public FakeSerialDevice {
public:
    // The flag is kept as a reference, so a test can change it after the device has been built.
    // The caller's flag must outlive the device.
    FailingDevice(std::shared_ptr<State> state, const bool& failOpen)
        : FakeSerialDevice(std::move(state)), m_failOpen(failOpen)
    {
    }
    // On failure the base Open is not called, so the shared state keeps open as false and gets no
    // entry for the attempt.
    int Open(const std::string& path) override { return m_failOpen ? EACCES : FakeSerialDevice::Open(path); }

private:
    const bool& m_failOpen;
};

// The main window as the PTT window sees it.
class FakeLink : public PttLink {
public:
    // Handed out by value on each GetPttRoute call, so a test can change it between two clicks and
    // the window's next query sees the change.
    PttRoute route;
    int key = 0;
    int mode = 2;
    std::vector<std::string> log;
    std::vector<CPttSettings::Values> applied;

    PttRoute GetPttRoute() override { return route; }
    int GetPttKey() const override { return key; }
    // Plays the radio's mode memory: code 3 stores a mode, code 2 returns it, anything else
    // answers 0. A tune can therefore save and restore a mode, and the log shows in which order it
    // did so.
    int RemoteCommand(int code, int value) override
    {
        log.push_back(fmt::format("remote {} {}", code, value));
        if (code == 3)
            mode = value;
        return code == 2 ? mode : 0;
    }
    void UpdateTransmitState(bool on) override { log.push_back(fmt::format("dde {}", on ? 1 : 0)); }
    void ApplyPttSettings(const CPttSettings::Values& values) override { applied.push_back(values); }
};

// The window with its own PTT ports on fake devices, a scripted wait and a
// recorded driver.
class TestTxRx : public CTxRx {
public:
    using CTxRx::CTxRx;

    // The state of the device made last. It starts as an idle state so that tests can read it
    // before a port exists, and it is shared, so it stays readable after the window has dropped
    // the port.
    std::shared_ptr<State> own = std::make_shared<State>();
    bool failOpen = false;
    int portsMade = 0;
    std::vector<bool> driver;

    // Port 7 becomes /dev/fake7, the path that appears in the recorded operations.
    std::string PortDevice(int port) override { return fmt::format("/dev/fake{}", port); }
    // Each port gets a fresh state, so its operations start empty. References taken into the
    // previous state may dangle after this.
    std::unique_ptr<CSerialPort> NewSerialPort() override
    {
        ++portsMade;
        own = std::make_shared<State>();
        return std::make_unique<CSerialPort>(std::make_unique<FailingDevice>(own, failOpen));
    }
    // Counts and records in the same members as NewSerialPort, so a test reads one place whichever
    // kind of port the route's mode asks for.
    std::unique_ptr<CSerialEx> NewSerialEx() override
    {
        ++portsMade;
        own = std::make_shared<State>();
        return std::make_unique<CSerialEx>(std::make_unique<FailingDevice>(own, failOpen));
    }
    // Only records the request, so no driver is needed and the order of key and release can be
    // compared.
    void DrvPTT(bool on) override { driver.push_back(on); }
};

class TxRxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini.SetPathName(folder.file("Talvoro.ini"));
        profile.SetPath(folder.file("profile.ini"));
        // The link's own port is 3. A PTT port of 7 or 12 thus needs a port of the window's own,
        // while 3 means the line of the link's port.
        link.route.m_nPort = 3;
    }
    // SetLink initialises the window and loads the total time, so ini values have to be written
    // before this call. The window saves its time again when it is destroyed; as a local of the
    // test it goes before the fixture's ini and link.
    std::unique_ptr<TestTxRx> NewWindow()
    {
        auto w = std::make_unique<TestTxRx>(&ini, &profile, &language, &prompter);
        w->SetLink(&link);
        return w;
    }
    QString Text(CTxRx& w, int id) const { return FindControl<QLineEdit>(&w, id)->text(); }
    Texts Messages() const
    {
        Texts texts;
        for (const auto& s : prompter.shown)
            texts.push_back(s.text);
        return texts;
    }

    TempFolder folder;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeLink link;
};

TEST_F(TxRxTest, TxButtonKeysTheOwnPortAndReleasesIt)
{
    // Runs through both port modes and both pins: pin 1 has to raise DTR, pin 0 RTS, and the other
    // line must stay low.
    for (int mode : {0, 1}) {
        for (int pin : {0, 1}) {
            SCOPED_TRACE(fmt::format("mode {} pin {}", mode, pin));
            link.log.clear();
            link.route.m_nPttPort = 7;
            link.route.m_nPttPin = pin;
            link.route.m_nPortMode = mode;
            auto w = NewWindow();
            w->TxButton()->click();
            // Bound after the click, because keying puts a new state into own. Bound earlier,
            // these references would point into a state that has been freed.
            const bool& keyed = pin == 1 ? w->own->dtr : w->own->rts;
            const bool& other = pin == 1 ? w->own->rts : w->own->dtr;
            EXPECT_TRUE(w->own->open);
            EXPECT_TRUE(keyed);
            EXPECT_FALSE(other);
            EXPECT_TRUE(w->m_bTx);
            EXPECT_TRUE(w->IsTxButtonDown());

            w->TxButton()->click();
            EXPECT_FALSE(w->own->open);
            EXPECT_FALSE(keyed);
            EXPECT_FALSE(w->m_bTx);
            EXPECT_FALSE(w->IsTxButtonDown());
            // One notice for the key and one for the release; the whole list is compared, so a
            // repeated notice fails.
            EXPECT_EQ(link.log, (Texts{"dde 1", "dde 0"}));
            EXPECT_EQ(w->portsMade, 1);
        }
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(TxRxTest, PttOnTheCivPortSwitchesTheLinksLineAndTheDriverKeysByItsEntryPoint)
{
    auto civ = std::make_shared<State>();
    CSerialEx port(std::make_unique<FakeSerialDevice>(civ));
    // Opened by the test as the link would have done it. This is the single open the state may
    // show later.
    ASSERT_TRUE(port.OpenDevice(nullptr, nullptr, "/dev/civ", 3, 19200, 'N', 8, 1, 0, 0));
    // The same number as the link's port, so the window has to use the port passed in m_pSerialEx
    // instead of opening the device a second time.
    link.route.m_nPttPort = 3;
    link.route.m_nPttPin = 1;
    link.route.m_pSerialEx = &port;
    auto w = NewWindow();
    w->TxButton()->click();
    EXPECT_TRUE(civ->dtr);
    EXPECT_EQ(Count(civ->ops, "open /dev/civ"), 1);
    EXPECT_EQ(w->portsMade, 0);
    w->TxButton()->click();
    EXPECT_FALSE(civ->dtr);
    // The release drops the line but leaves the port open, since the link still needs it.
    EXPECT_TRUE(civ->open);

    // The serial port and its number stay in the route, which shows that the driver goes first: it
    // gets both requests and DTR does not move.
    link.route.m_bDriverLink = link.route.m_bDriverPtt = true;
    w->TxButton()->click();
    w->TxButton()->click();
    EXPECT_EQ(w->driver, (std::vector<bool>{true, false}));
    EXPECT_FALSE(civ->dtr);
    EXPECT_EQ(w->portsMade, 0);
}

TEST_F(TxRxTest, PortThatCannotOpenShowsTheMessageAndNothingStaysKeyed)
{
    link.route.m_nPttPort = 12;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Prompter and log belong to the fixture and would otherwise carry the first pass into the
        // second.
        prompter.shown.clear();
        link.log.clear();
        link.route.m_nPortMode = mode;
        auto w = NewWindow();
        w->failOpen = true;
        w->TxButton()->click();
        EXPECT_EQ(Messages(), (Texts{"The serial port COM:12 does not work."}));
        EXPECT_FALSE(w->IsTxButtonDown());   // the click's check is taken back
        EXPECT_FALSE(w->m_bTx);
        EXPECT_FALSE(w->Switch().HoldsOwnPort());
        EXPECT_FALSE(w->own->open);
        // Other programs must not hear of transmitting when the port did not open.
        EXPECT_EQ(Count(link.log, "dde 1"), 0);

        w->failOpen = false;   // the port works again: the next click keys
        w->TxButton()->click();
        EXPECT_TRUE(w->own->rts);
        // The button keyed it, yet a direct call releases it: both ways end in the same state.
        w->SetPtt(false);
        EXPECT_FALSE(w->own->open);
    }
}

TEST_F(TxRxTest, KeyingTwiceOpensOnceAndAReleaseWithNothingHeldChangesNothing)
{
    link.route.m_nPttPort = 7;
    auto w = NewWindow();
    w->SetPtt(true);
    w->SetPtt(true);
    EXPECT_EQ(w->portsMade, 1);
    // Counted besides portsMade, because the same port object could also be opened or keyed twice.
    EXPECT_EQ(Count(w->own->ops, "open /dev/fake7"), 1);
    EXPECT_EQ(Count(w->own->ops, "rts 1"), 1);
    w->SetPtt(false);
    EXPECT_FALSE(w->own->open);
    // Copies, not references, so the second release is compared with what was recorded before it.
    const auto ops = w->own->ops;
    const auto log = link.log;
    w->SetPtt(false);
    EXPECT_EQ(w->own->ops, ops);
    EXPECT_EQ(link.log, log);
    EXPECT_FALSE(w->IsTxButtonDown());
}

TEST_F(TxRxTest, WithoutPttPortOnlyTheRequestIsKeptAndTheTimeCounts)
{
    // The route has no PTT port here. The request is kept in m_bTx, but the button stays up and
    // nobody is told.
    auto w = NewWindow();
    w->SetPtt(true);
    EXPECT_TRUE(w->m_bTx);
    EXPECT_FALSE(w->IsTxButtonDown());
    EXPECT_TRUE(link.log.empty());
    EXPECT_EQ(w->portsMade, 0);
    // One call counts one second. The test calls it directly and so need not wait for a timer.
    w->TickTxTime();
    EXPECT_EQ(Text(*w, CTxRx::IDC_PARTIAL), "0:00:01");
    w->SetPtt(false);
    EXPECT_FALSE(w->m_bTx);
}

TEST_F(TxRxTest, TuneEndsAtItsTimeWhileAModalBoxIsOpen)
{
    link.route.m_nPttPort = 7;
    link.route.m_Delay = 20;
    link.route.m_nTuneSec = 1;
    link.mode = 2;
    auto w = NewWindow();
    // Once keyed, a modal box opens (as Utility's questions do) and stays
    // open until the tune has ended, or at the latest a long while after.
    bool boxOpened = false, releasedWhileOpen = false, modeWhileOpen = false;
    // Set up before the click, so it is ready when RTS rises. It reads own through the window each
    // time, because keying replaces the state.
    When([&] { return w->own->rts; }, [&] {
        QDialog box;
        // Runs in the box's own event loop. The tune has to end there: port closed and button up
        // while the box is still visible.
        When([&] { return box.isVisible() && !w->own->open && !w->TuneButton()->GetCheck(); }, [&] {
            releasedWhileOpen = true;
            modeWhileOpen = link.mode == 2;
            box.reject();
        });
        // If the tune does not end, this closes the box after 20 seconds, within the 30 seconds
        // waited below, so the test fails instead of hanging.
        QTimer::singleShot(20000, &box, &QDialog::reject);
        // Set before exec, which blocks. Without it the wait below would be satisfied at once,
        // when no box has opened yet.
        boxOpened = true;
        box.exec();
    });
    w->TuneButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxOpened && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_TRUE(releasedWhileOpen);
    EXPECT_TRUE(modeWhileOpen);
    // The order matters: the mode is read (2), set to 3, the key goes down and up, and only then
    // is mode 2 put back, so the mode does not change while transmitting.
    EXPECT_EQ(link.log, (Texts{"remote 2 0", "remote 3 3", "dde 1", "dde 0", "remote 3 2"}));
    EXPECT_FALSE(w->IsTxButtonDown());
}

TEST_F(TxRxTest, ClickOnTuneDuringTheTuneReleasesAtOnce)
{
    link.route.m_nPttPort = 7;
    link.route.m_Delay = 0;
    // Long enough that the tune cannot end by itself, so the release below has to come from the
    // second click.
    link.route.m_nTuneSec = 30;
    link.mode = 1;
    auto w = NewWindow();
    w->TuneButton()->click();
    // The key is waited for, since the click may return before the line is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->own->rts; }));
    EXPECT_TRUE(w->TuneButton()->GetCheck());
    w->TuneButton()->click();   // unchecks it
    EXPECT_FALSE(w->own->open);
    EXPECT_EQ(link.mode, 1);
    EXPECT_FALSE(w->TuneButton()->GetCheck());
    EXPECT_EQ(Count(link.log, "remote 3 1"), 1);
    EXPECT_EQ(Count(link.log, "dde 0"), 1);

    // No tune time: the mode is saved and the button stays down.
    link.log.clear();
    link.route.m_nTuneSec = 0;
    w->TuneButton()->click();
    EXPECT_TRUE(w->TuneButton()->GetCheck());
    EXPECT_EQ(link.log, (Texts{"remote 2 0"}));
    // Changed behind the window's back, as if set at the radio. The second click must restore the
    // saved mode 1, not the current 6.
    link.mode = 6;
    w->TuneButton()->click();
    EXPECT_EQ(link.log, (Texts{"remote 2 0", "remote 3 1"}));
    // Still the one port of the first tune: without a tune time nothing is keyed.
    EXPECT_EQ(w->portsMade, 1);
}

TEST_F(TxRxTest, CountersShowCarryAndKeepTheTotalInTheIniFile)
{
    // A total of 2:59:59, so one more second carries through seconds and minutes into the hour:
    // 3:00:00.
    ini.WriteInt("TxRx", "TotalTimeS", 59);
    ini.WriteInt("TxRx", "TotalTimeM", 59);
    ini.WriteInt("TxRx", "TotalTimeO", 2);
    {
        auto w = NewWindow();
        EXPECT_EQ(Text(*w, CTxRx::IDC_TOTAL), "2:59:59");
        EXPECT_EQ(Text(*w, CTxRx::IDC_PARTIAL), "0:00:00");
        // Counts although nothing is keyed; deciding when a second counts is left to the caller.
        w->TickTxTime();
        EXPECT_EQ(Text(*w, CTxRx::IDC_TOTAL), "3:00:00");
        EXPECT_EQ(Text(*w, CTxRx::IDC_PARTIAL), "0:00:01");
        w->SetLink(&link);   // a second initialisation keeps the counted time
        EXPECT_EQ(Text(*w, CTxRx::IDC_TOTAL), "3:00:00");
        // The file still holds the loaded hour. Counted time reaches it when the window is hidden
        // or destroyed, not on each tick.
        EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeO", -1), 2);

        w->show();
        w->move(40, 60);
        // Taken while the window is visible, because hiding is what stores the position.
        const QRect r = w->frameGeometry();
        w->hide();
        EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeO", -1), 3);
        EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeM", -1), 0);
        EXPECT_EQ(profile.GetProfileInt("TxRx", "Left", -1), r.left());
        EXPECT_EQ(profile.GetProfileInt("TxRx", "Top", -1), r.top());
        // Stored as left plus width. QRect::right() is one less, so it must not be used for this
        // comparison.
        EXPECT_EQ(profile.GetProfileInt("TxRx", "Right", -1), r.left() + r.width());
        EXPECT_EQ(profile.GetProfileInt("TxRx", "Bottom", -1), r.top() + r.height());

        w->TickTxTime();   // counted while hidden: saved when the window goes
    }
    // The tick made the total 3:00:01, and the destructor saved it.
    EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeS", -1), 1);
    // A window never given its link loaded nothing and overwrites nothing.
    { TestTxRx idle(&ini, &profile, &language, &prompter); }
    // A save from the idle window would have put its unloaded zero here.
    EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeS", -1), 1);
}

TEST_F(TxRxTest, ResetAsksForEachTime)
{
    ini.WriteInt("TxRx", "TotalTimeM", 5);
    auto w = NewWindow();
    w->TickTxTime();
    // Each reset asks twice, for the partial time first and then for the total. Three clicks make
    // the six questions counted at the end.
    prompter.answers = {IDNO, IDNO};
    FindControl<QPushButton>(w.get(), CTxRx::IDC_RESET)->click();
    EXPECT_EQ(Text(*w, CTxRx::IDC_PARTIAL), "0:00:01");
    EXPECT_EQ(Text(*w, CTxRx::IDC_TOTAL), "0:05:01");
    prompter.answers = {IDYES, IDNO};
    FindControl<QPushButton>(w.get(), CTxRx::IDC_RESET)->click();
    EXPECT_EQ(Text(*w, CTxRx::IDC_PARTIAL), "0:00:00");
    EXPECT_EQ(Text(*w, CTxRx::IDC_TOTAL), "0:05:01");
    prompter.answers = {IDNO, IDYES};
    FindControl<QPushButton>(w.get(), CTxRx::IDC_RESET)->click();
    EXPECT_EQ(Text(*w, CTxRx::IDC_TOTAL), "0:00:00");
    EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeM", -1), 5);   // written only when saved
    ASSERT_EQ(prompter.shown.size(), 6u);
    EXPECT_EQ(prompter.shown[0].text, "Reset partial transmission time ?");
    EXPECT_EQ(prompter.shown[1].text, "Reset total trasmission time ?");
}

TEST_F(TxRxTest, BlinkAlternatesTheActiveImageOverTheSameRestImage)
{
    // The images as a button shows them (masked), for bitmaps 254, 253 and 252.
    const auto shown = [](int active) {
        // A separate button builds the reference images, so they pass through the same masking as
        // those of the window.
        CButtonST b;
        b.SetBitmapResources(active, 0, 252);
        return std::pair{b.ActiveImage().toImage(), b.RestImage().toImage()};
    };
    const auto [on, rest] = shown(254);
    const QImage blink = shown(253).first;
    // If both images were equal, the alternation below would prove nothing.
    ASSERT_NE(on, blink);
    auto w = NewWindow();
    EXPECT_EQ(w->TxButton()->ActiveImage().toImage(), on);
    // The button already starts with 254 and the first blink shows 254 again; 253 comes with the
    // second, and the third returns to 254.
    for (const QImage* expected : {&on, &blink, &on}) {
        w->BlinkTxButton();
        EXPECT_EQ(w->TxButton()->ActiveImage().toImage(), *expected);
        EXPECT_EQ(w->TxButton()->RestImage().toImage(), rest);
    }
}

TEST_F(TxRxTest, RadioReadingMovesTheButtonWithAPttRouteOnly)
{
    TestTxRx unlinked(&ini, &profile, &language, &prompter);
    unlinked.ShowTransmitting(true);   // not initialised: left alone
    EXPECT_FALSE(unlinked.m_bTx);

    auto w = NewWindow();
    w->ShowTransmitting(true);   // no PTT port, no driver PTT
    EXPECT_FALSE(w->m_bTx);
    EXPECT_FALSE(w->IsTxButtonDown());

    // Changed after initialisation: the window asks for the route again at each reading.
    link.route.m_nPttPort = 7;
    w->ShowTransmitting(true);
    EXPECT_TRUE(w->m_bTx);
    EXPECT_TRUE(w->IsTxButtonDown());
    w->ShowTransmitting(false);
    EXPECT_FALSE(w->m_bTx);
    EXPECT_FALSE(w->IsTxButtonDown());
    // A reading moves the button and the request only; no port is opened for it.
    EXPECT_EQ(w->portsMade, 0);
    // Other programs hear of transmitting only from a key.
    EXPECT_EQ(Count(link.log, "dde 1"), 0);

    // Keyed here: a receive reading leaves the key, the button and the request.
    w->TxButton()->click();
    // Opposite to the reading above, because this time the window itself holds the key. A late or
    // wrong answer from the radio must not drop it.
    w->ShowTransmitting(false);
    EXPECT_TRUE(w->m_bTx);
    EXPECT_TRUE(w->IsTxButtonDown());
    EXPECT_TRUE(w->own->rts);
    w->TxButton()->click();
    EXPECT_FALSE(w->own->open);
}

TEST_F(TxRxTest, HotKeyTextAndSetupReloadTheMainWindowsPttSettings)
{
    struct Case {
        int code;
        const char* text;
    };
    auto w = NewWindow();
    // The codes are Windows virtual keys: 17 is Ctrl, 18 Alt, 123 F12. Code 16 has no text here
    // and shows the same single blank as 0, no key.
    for (const Case& c : {Case{0, " "}, Case{17, "PTT Key : CTRL"}, Case{18, "PTT Key : ALT GR"},
                          Case{123, "PTT Key : F12"}, Case{16, " "}}) {
        link.key = c.code;
        w->ShowPttKey();
        EXPECT_EQ(Text(*w, CTxRx::IDC_PTT_KEY), c.text) << c.code;
    }

    ini.WriteInt("Setup", "PTTPorta", 4);
    link.route.m_bDriverLink = true;
    bool frontEnabled = true, portEnabled = true;
    // Registered before the click on Setup, which does not return until the dialog has closed.
    OnModal<CPTTSet>([&](CPTTSet* d) {
        frontEnabled = d->FrontCheck()->isEnabled();
        portEnabled = d->PortCombo()->isEnabled();
        d->KeyCombo()->setCurrentIndex(d->KeyCombo()->findText("F11"));
        d->TuneEdit()->setText("8");
        FindControl<QPushButton>(d, IDOK)->click();
    });
    FindControl<QPushButton>(w.get(), CTxRx::IDC_SETUP)->click();
    // Greyed because the dialog was opened from the PTT window; the port is greyed because of the
    // driver link, yet its stored 4 is still passed on below.
    EXPECT_FALSE(frontEnabled);
    EXPECT_FALSE(portEnabled);
    ASSERT_EQ(link.applied.size(), 1u);
    EXPECT_EQ(link.applied[0].nPort, 4);
    // F11 is virtual key 122, one below F12.
    EXPECT_EQ(link.applied[0].nKey, 122);
    EXPECT_EQ(link.applied[0].nTuneSec, 8);

    // Cancel reloads as well; the key text follows the main window.
    link.key = 122;
    OnModal<CPTTSet>([](CPTTSet* d) { FindControl<QPushButton>(d, IDCANCEL)->click(); });
    FindControl<QPushButton>(w.get(), CTxRx::IDC_SETUP)->click();
    EXPECT_EQ(link.applied.size(), 2u);
    EXPECT_EQ(Text(*w, CTxRx::IDC_PTT_KEY), "PTT Key : F11");
}

TEST_F(TxRxTest, CloseAndEscOnlyHide)
{
    auto w = NewWindow();
    w->show();
    // Esc leaves the window up; close() hides it. The object itself lives on in w either way.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// The application's key hook over a main window that forwards to the PTT
// window, as the real one does.
class HookedMainWindow : public MainWindow {
public:
    // Holds the PTT window by reference, so that window must outlive this one.
    HookedMainWindow(CTxRx& txRx, int key) : m_txRx(txRx), m_key(key) {}
    CMyFontDialog& GetDialog() override { return m_dialog; }
    void SetOtherFont(const std::string&, int) override {}
    int GetPttKey() const override { return m_key; }
    // Answers with the window's request, the same member that ShowTransmitting may change, so a
    // radio reading can affect what the key hook sees.
    bool IsTransmitting() const override { return m_txRx.m_bTx; }
    void SetPtt(bool on) override { m_txRx.SetPtt(on); }
    void StepFrequency(int, int) override {}

private:
    CTxRx& m_txRx;
    int m_key;
    CMyFontDialog m_dialog{102};
};

// sendEvent delivers at once, so the effect of a press can be checked on the next line. autoRepeat
// marks the presses a keyboard sends while a key is held.
void SendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

TEST_F(TxRxTest, HeldHotKeyKeysThroughTheSwitchAndItsReleaseDropsTheLine)
{
    link.route.m_nPttPort = 7;
    link.route.m_nPttPin = 1;
    auto w = NewWindow();
    CTalvoroApp app;
    // 123 is the virtual key of F12, while the events below carry Qt's own code; the hook has to
    // match the two.
    HookedMainWindow main(*w, 123);
    app.m_pMainDlg = &main;
    QWidget focus;

    SendKey(&focus, QEvent::KeyPress, Qt::Key_F12);
    EXPECT_TRUE(w->own->dtr);
    EXPECT_TRUE(w->IsTxButtonDown());
    for (int i = 0; i < 3; ++i)
        SendKey(&focus, QEvent::KeyPress, Qt::Key_F12, true);   // auto-repeat
    EXPECT_EQ(w->portsMade, 1);
    // Counted on the line as well, because a repeated key on the open port would not change
    // portsMade.
    EXPECT_EQ(Count(w->own->ops, "dtr 1"), 1);
    SendKey(&focus, QEvent::KeyRelease, Qt::Key_F12);
    // The release is acted on later, from the event loop, so events are pumped until the port has
    // closed.
    EXPECT_TRUE(test::PumpUntil([&] { return !w->own->open; })) << "the release acts once no press follows";
    EXPECT_FALSE(w->own->dtr);
    EXPECT_FALSE(w->own->open);
    EXPECT_FALSE(w->IsTxButtonDown());

    // The radio's answer to a read sent before the key says "receive": the
    // key's release still drops the line.
    SendKey(&focus, QEvent::KeyPress, Qt::Key_F12);
    w->ShowTransmitting(false);
    SendKey(&focus, QEvent::KeyRelease, Qt::Key_F12);
    EXPECT_TRUE(test::PumpUntil([&] { return !w->own->open; }));
    EXPECT_FALSE(w->m_bTx);
    // main is destroyed before app, being declared after it, so the pointer is cleared while both
    // still exist.
    app.m_pMainDlg = nullptr;
}

} // namespace
} // namespace talvoro
