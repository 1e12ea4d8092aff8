/*
 * Sends synthetic Qt events to a CTalvoroApp and checks what comes out: transmit switching from a
 * push-to-talk key, frequency steps from the function keys, help on F1 and the start-up sequence.
 * The key tests hang a FakeMainWindow on app.m_pMainDlg and send their events to another widget, a
 * KeySink or a dialog, so what the application acted on can be compared with what it let through.
 * The start-up tests let InitInstance make the window through a factory and look at it from inside
 * its modal run. The application reaches its main window through a plain pointer and changes
 * process-wide state (font, environment, URL handler), so the fixtures and tests put these back.
 */
#include "core/ui/TalvoroApp.h"

#include "UiTestSupport.h"
#include "core/ui/DlgLng.h"
#include "core/ui/MyFontDialog.h"
#include "core/ui/WaitWithMessages.h"
#include "platform/ScriptedPrompter.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace talvoro {
namespace {

using test::OnModal;

// Records what the application asks of its main window. SetPtt also sets tx, so a later
// IsTransmitting reports the state last asked for, as a transmitter that obeys would.
class FakeMainWindow : public MainWindow {
public:
    CMyFontDialog dialog{102};
    // 0 stands for no key configured. Otherwise it is a Windows virtual-key code, not a Qt key: 17
    // is Ctrl and 123 is F12.
    int pttKey = 0;
    bool tx = false;
    // One entry for each SetPtt call, in order. {true, false} therefore means keyed once and
    // released once, and a repeated call would show up as a third entry.
    std::vector<bool> ptt;
    std::vector<std::pair<int, int>> steps;
    // Stays {"", 0} until SetOtherFont is called, so a start-up that forgot the call fails the
    // comparison.
    std::pair<std::string, int> otherFont;

    CMyFontDialog& GetDialog() override { return dialog; }
    void SetOtherFont(const std::string& face, int size) override { otherFont = {face, size}; }
    int GetPttKey() const override { return pttKey; }
    bool IsTransmitting() const override { return tx; }
    void SetPtt(bool on) override
    {
        ptt.push_back(on);
        tx = on;
    }
    void StepFrequency(int buttonId, int step) override { steps.emplace_back(buttonId, step); }
};

// Counts the keys that reach it.
class KeySink : public QWidget {
public:
    int presses = 0, releases = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override { ++presses; e->accept(); }
    void keyReleaseEvent(QKeyEvent* e) override { ++releases; e->accept(); }
};

// Delivers one key event synchronously, so the application's filtering is done when it returns,
// except for what it puts off to the event loop. The modifiers are those the event itself carries:
// sending Key_Shift does not add Shift to the events sent after it.
void Send(QWidget* w, QEvent::Type type, int key, bool autoRepeat = false, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent event(type, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(w, &event);
}

// main is declared after app and is destroyed before it. TearDown clears the pointer first, so app
// holds no dangling window while it is being destroyed.
class KeyHookTest : public ::testing::Test {
protected:
    void SetUp() override { app.m_pMainDlg = &main; }
    void TearDown() override { app.m_pMainDlg = nullptr; }

    CTalvoroApp app;
    FakeMainWindow main;
    KeySink sink;
};

// For each key, the first press and the final release are taken by the application, while the
// three flagged pairs go on to the window without touching the transmitter. That is why the sink
// ends with 3 presses and 3 releases, not 4 of each.
TEST_F(KeyHookTest, HeldPttKeyTransmitsUntilReleasedAutoRepeatIgnored)
{
    // Virtual-key code and the Qt key expected to match it. Code 18 goes with AltGr here; the next
    // test shows that the left Alt does not match it.
    const std::pair<int, int> keys[] = {
        {17, Qt::Key_Control}, {18, Qt::Key_AltGr}, {122, Qt::Key_F11}, {123, Qt::Key_F12}};
    for (auto [vk, key] : keys) {
        SCOPED_TRACE(vk);
        main.ptt.clear();
        sink.presses = sink.releases = 0;
        main.pttKey = vk;
        Send(&sink, QEvent::KeyPress, key);
        EXPECT_EQ(main.ptt, std::vector<bool>{true});
        // X11 auto-repeat: release and press pairs while the key is held.
        for (int i = 0; i < 3; ++i) {
            Send(&sink, QEvent::KeyRelease, key, true);
            Send(&sink, QEvent::KeyPress, key, true);
        }
        EXPECT_EQ(main.ptt, std::vector<bool>{true});
        Send(&sink, QEvent::KeyRelease, key);
        // The release does not switch off at once: SetPtt(false) comes from the event loop, since
        // a press that follows closely would mean the key is still held. Checking without running
        // events would find only {true}.
        EXPECT_TRUE(test::PumpUntil([&] { return main.ptt.size() == 2; }));
        EXPECT_EQ(main.ptt, (std::vector<bool>{true, false}));
        EXPECT_EQ(sink.presses, 3) << "only the auto-repeat presses reach the window";
        EXPECT_EQ(sink.releases, 3);
    }
}

// The loop runs with pttKey at 0, so none of the candidate keys may transmit. Then code 18 is
// configured and the plain Alt key is sent, which must still leave ptt empty.
TEST_F(KeyHookTest, NoPttKeyConfiguredAndLeftAltNeverTransmit)
{
    for (int key : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_F11, Qt::Key_F12}) {
        Send(&sink, QEvent::KeyPress, key);
        Send(&sink, QEvent::KeyRelease, key);
    }
    main.pttKey = 18;
    Send(&sink, QEvent::KeyPress, Qt::Key_Alt);
    Send(&sink, QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_TRUE(main.ptt.empty());
}

// With the transmitter already on, the press has nothing to switch: no SetPtt call is made and the
// key reaches the window. The release of the same key still switches off, so ptt holds a single
// false.
TEST_F(KeyHookTest, KeyReleasesTransmitterKeyedFromTheButton)
{
    main.pttKey = 17;
    main.tx = true;
    Send(&sink, QEvent::KeyPress, Qt::Key_Control);
    EXPECT_TRUE(main.ptt.empty());
    EXPECT_EQ(sink.presses, 1);
    Send(&sink, QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_TRUE(test::PumpUntil([&] { return !main.ptt.empty(); }));
    EXPECT_EQ(main.ptt, std::vector<bool>{false});
}

// What X11 sends for a held key: Release/Press pairs flagged as repeats, and
// now and then a release that is not flagged, followed within a few
// milliseconds by the press.
TEST_F(KeyHookTest, AHeldPttKeyKeysOnceAndReleasesOnceWhateverTheRepeatsLookLike)
{
    main.pttKey = 123;
    Send(&sink, QEvent::KeyPress, Qt::Key_F12);
    for (int i = 0; i < 20; ++i) {
        // Every third pair is unflagged: i = 0, 3, 6 up to 18, which makes 7 of the 20 look like a
        // real release and a new press. None of them may add an entry to ptt, even with events
        // running after each pair.
        const bool flagged = i % 3 != 0;
        Send(&sink, QEvent::KeyRelease, Qt::Key_F12, flagged);
        Send(&sink, QEvent::KeyPress, Qt::Key_F12, flagged);
        QCoreApplication::processEvents(); // events between the repeats
    }
    EXPECT_EQ(main.ptt, std::vector<bool>{true});
    EXPECT_TRUE(main.tx);
    Send(&sink, QEvent::KeyRelease, Qt::Key_F12);
    EXPECT_TRUE(test::PumpUntil([&] { return main.ptt.size() >= 2; }));
    WaitWithMessages(100); // nothing else comes later
    EXPECT_EQ(main.ptt, (std::vector<bool>{true, false}));
}

// At the deactivation a release is still waiting in the event loop. It has to be carried out
// within that event, so ptt is complete without any events being run. The 100 ms wait then shows
// that the waiting release does not switch off a second time.
TEST_F(KeyHookTest, LosingTheFocusRightAfterTheReleaseReleasesAtOnce)
{
    main.pttKey = 17;
    Send(&sink, QEvent::KeyPress, Qt::Key_Control);
    Send(&sink, QEvent::KeyRelease, Qt::Key_Control);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(main.ptt, (std::vector<bool>{true, false}));
    WaitWithMessages(100);
    EXPECT_EQ(main.ptt, (std::vector<bool>{true, false}));
}

// Each case sends the key plain, with Shift, and plain again. F2 has to give {1226, -10000000},
// {1218, 10000000}, {1226, -10000000}; the third step shows that Shift does not stick once it is
// released.
TEST_F(KeyHookTest, FunctionKeysStepOnReleaseShiftSelectsUpward)
{
    // down and up are the button ids handed to StepFrequency without and with Shift, downStep and
    // upStep the signed steps that go with them. The size falls tenfold from key to key, from
    // 10000000 at F2 to 1 at F9.
    struct Case {
        int key;
        int down, downStep, up, upStep;
    } cases[] = {
        {Qt::Key_F2, 1226, -10000000, 1218, 10000000}, {Qt::Key_F3, 1225, -1000000, 1217, 1000000},
        {Qt::Key_F4, 1224, -100000, 1216, 100000},     {Qt::Key_F5, 1223, -10000, 1215, 10000},
        {Qt::Key_F6, 1222, -1000, 1214, 1000},         {Qt::Key_F7, 1221, -100, 1213, 100},
        {Qt::Key_F8, 1220, -10, 1212, 10},             {Qt::Key_F9, 1211, -1, 1210, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        main.steps.clear();
        Send(&sink, QEvent::KeyPress, c.key);
        EXPECT_TRUE(main.steps.empty()) << "the step comes with the release";
        Send(&sink, QEvent::KeyRelease, c.key);
        Send(&sink, QEvent::KeyPress, Qt::Key_Shift);
        // Shift is given both ways a keyboard shows it: by its own press before this line and as
        // the modifier carried by the event.
        Send(&sink, QEvent::KeyPress, c.key, false, Qt::ShiftModifier);
        Send(&sink, QEvent::KeyRelease, c.key, false, Qt::ShiftModifier);
        Send(&sink, QEvent::KeyRelease, Qt::Key_Shift);
        Send(&sink, QEvent::KeyRelease, c.key); // Shift is up again
        EXPECT_EQ(main.steps, (std::vector<std::pair<int, int>>{{c.down, c.downStep}, {c.up, c.upStep}, {c.down, c.downStep}}));
    }
    // The sink is not reset between the cases, so this is a total: 8 cases with one Shift release
    // each. The 24 function-key releases were taken by the application.
    EXPECT_EQ(sink.releases, 8) << "only the Shift releases reach the window";
}

// main is set up but not attached, so the application has nobody to ask for the key or to step.
// Both events must reach the sink, one press and one release, which makes 2.
TEST_F(KeyHookTest, WithoutMainWindowKeysPassThrough)
{
    app.m_pMainDlg = nullptr;
    main.pttKey = 17;
    Send(&sink, QEvent::KeyPress, Qt::Key_Control);
    Send(&sink, QEvent::KeyRelease, Qt::Key_F6);
    EXPECT_TRUE(main.ptt.empty());
    EXPECT_TRUE(main.steps.empty());
    EXPECT_EQ(sink.presses + sink.releases, 2);
}

// The keys go to a dialog running its own modal loop, and the release and F9 arrive from a timer
// while WaitWithMessages runs inside that loop. Both the transmitter and the frequency step must
// work there as they do in the main window.
TEST_F(KeyHookTest, WorksInsideModalDialogsAndWaits)
{
    main.pttKey = 123;
    CMyFontDialog dialog(700);
    OnModal<CMyFontDialog>([&](CMyFontDialog* d) {
        QTest::keyPress(d, Qt::Key_F12);
        QTimer::singleShot(0, d, [d] { QTest::keyRelease(d, Qt::Key_F12); QTest::keyClick(d, Qt::Key_F9); });
        // Bounded at 1000 turns, so a release that does not come fails the checks below instead of
        // leaving the dialog open forever.
        for (int turn = 0; turn < 1000 && main.ptt.size() < 2; ++turn)
            WaitWithMessages(10);
        d->accept();
    });
    dialog.DoModal();
    EXPECT_EQ(main.ptt, (std::vector<bool>{true, false}));
    EXPECT_EQ(main.steps, (std::vector<std::pair<int, int>>{{1211, -1}}));
}

// No key release is sent: once another program has the focus, the release would go there and the
// transmitter would stay on. The second half sets tx without a key press, so the same event must
// leave it alone.
TEST_F(KeyHookTest, LosingTheFocusReleasesWhatTheHotKeyKeyed)
{
    main.pttKey = 17;
    Send(&sink, QEvent::KeyPress, Qt::Key_Control);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(main.ptt, (std::vector<bool>{true, false}));

    main.ptt.clear();
    main.tx = true; // keyed from the PTT window: left alone
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_TRUE(main.ptt.empty());
}

// Records the URLs handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    // QDesktopServices::setUrlHandler finds this slot by the name "open" at run time. Renaming it
    // means changing that string too, and the slot needs Q_OBJECT and the moc include at the end
    // of the file.
    void open(const QUrl& url) { urls.push_back(url); }
};

// F1 is pressed three times: with a language that names no help file, with one whose help file is
// missing, and with that file in place. The first two show one message each, which makes 2; the
// third opens the file with the dialog's number, 311, as the URL's fragment.
TEST(TalvoroApp, HelpOpensTheLanguagesHelpFileAtTheTopic)
{
    test::TempFolder folder;
    test::WriteFile(folder.file("it.lng"), LanguageFileMarker() + "\nHELP=Talvoro_it.chm\n\"A\"=\"B\"\n");
    test::WriteFile(folder.file("en.lng"), LanguageFileMarker() + "\n\"A\"=\"C\"\n");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    CTalvoroApp app;
    ScriptedPrompter prompter;
    app.SetPrompter(&prompter);
    app.m_languageTable.SetHelpFile(folder.file("Talvoro.chm"));

    // No help file named, or the named one not installed: nothing opens, and
    // the user is told so.
    ASSERT_EQ(app.m_languageTable.LoadFile(folder.file("en.lng"), true), 0);
    CMyFontDialog dialog(311);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_EQ(app.m_languageTable.LoadFile(folder.file("it.lng"), true), 0);
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_TRUE(catcher.urls.empty());
    ASSERT_EQ(prompter.shown.size(), 2u);
    for (const auto& shown : prompter.shown) {
        EXPECT_EQ(shown.text, "No help file is installed.");
        EXPECT_EQ(shown.flags, MB_ICONINFORMATION);
    }

    // The language is not loaded again after the file is written, so whether the help file exists
    // has to be found out at the key press.
    test::WriteFile(folder.file("Talvoro_it.chm"), "help");
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(prompter.shown.size(), 2u);
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), folder.file("Talvoro_it.chm"));
    EXPECT_EQ(catcher.urls[0].fragment(), "311");
    // catcher is a local object, so the handler has to go before it does; a later file URL would
    // otherwise be sent to a destroyed object.
    QDesktopServices::unsetUrlHandler("file");
}

// The inner block ends the application's life inside the test, so theApp can be checked on both
// sides of it. Within the block it also pins the state before start-up: tips on and no main window
// yet.
TEST(TalvoroApp, TheApplicationObjectIsReachableWhileItExists)
{
    {
        CTalvoroApp app;
        EXPECT_EQ(theApp, &app);
        EXPECT_TRUE(app.m_bToolTips);
        EXPECT_EQ(app.m_pMainDlg, nullptr);
        EXPECT_FALSE(app.GetVersionString().empty());
        EXPECT_EQ(app.GetLinkBitmap(0).isNull(), true) << "bitmaps come with start-up";
    }
    EXPECT_EQ(theApp, nullptr);
}

// Start-up in this process, on a program folder of its own.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string, because the pointer from getenv may no longer hold the old value
        // after setenv. An empty optional keeps "was not set" apart from "was set to an empty
        // value".
        m_oldConfig = config ? std::optional<std::string>(config) : std::nullopt;
        setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
        m_oldFont = QApplication::font();
        // Makes the temporary folder the program's folder; the tests put English.lng and
        // Talvoro.ini there for start-up to find.
        app.SetExecutablePath(folder.file("Talvoro"));
        app.SetPrompter(&prompter);
        // Called during InitInstance. The application owns the window through the returned
        // pointer, and created only looks on, so it may be used while the main window runs but not
        // after InitInstance returns.
        app.SetMainWindowFactory([this](CTalvoroApp&) {
            auto main = std::make_unique<FakeMainWindow>();
            created = main.get();
            return main;
        });
    }
    void TearDown() override
    {
        // Start-up sets the font of the whole QApplication, which outlives this fixture; tests
        // that run later would otherwise inherit it.
        QApplication::setFont(m_oldFont);
        if (m_oldConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // A marker line and one translation are enough for a usable file. Writing it does not choose
    // the language; that takes the Language entry under Setup in Talvoro.ini.
    void WriteLanguage() { test::WriteFile(folder.file("English.lng"), LanguageFileMarker() + "\n\"A\"=\"B\"\n"); }

    test::TempFolder folder;
    ScriptedPrompter prompter;
    CTalvoroApp app;
    FakeMainWindow* created = nullptr; // the last main window made (gone after the run)

private:
    std::optional<std::string> m_oldConfig;
    QFont m_oldFont;
};

// The handler is armed before InitInstance, which blocks in the chooser's modal loop. The "none"
// default coming back from the ini shows that Abort stored no language.
TEST_F(StartUpTest, AbortInTheLanguageChooserEndsTheProgram)
{
    WriteLanguage(); // a usable file, but none is chosen yet
    bool chooserShown = false;
    OnModal<CDlgLng>([&](CDlgLng* d) {
        chooserShown = true;
        // The dialog's controls carry the object name "id" followed by their control number, which
        // is how the button is found here.
        d->findChild<QPushButton*>(QString("id%1").arg(CDlgLng::IDC_ABORT))->click();
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(created, nullptr) << "no main window after Abort";
    EXPECT_EQ(app.m_ini.GetString("Setup", "Language", "none"), "none");
    EXPECT_EQ(app.m_ini.GetString("Setup", "TestWrite", ""), "") << "start-up ended before the write test";
}

TEST_F(StartUpTest, TheStoredFontsGoToTheMainWindowAndTheSeparateWindows)
{
    WriteLanguage();
    CIni ini(folder.file("Talvoro.ini"));
    ini.WriteString("Setup", "Language", "English.lng");
    // DefaultPath leads into the temporary configuration folder only because SetUp has already set
    // XDG_CONFIG_HOME, so the user's own profile is not touched.
    CProfile profile(CProfile::DefaultPath("Talvoro"));
    profile.WriteProfileString("CurrentSet", "FontMain", "DejaVu Serif");
    profile.WriteProfileInt("CurrentSet", "FontSizeMain", 13);
    profile.WriteProfileString("CurrentSet", "FontOther", "DejaVu Sans Mono");
    profile.WriteProfileInt("CurrentSet", "FontSizeOther", 11);
    QFont shown, menu, unparented;
    std::pair<std::string, int> other;
    // The main window exists only during InitInstance, so its fonts are copied out from inside its
    // modal run and compared afterwards. accept then ends that run and lets InitInstance return.
    OnModal<CMyFontDialog>([&](CMyFontDialog* d) {
        shown = d->font();
        other = created->otherFont;
        menu = QMenu(d).font();
        unparented = QLineEdit().font();
        d->accept();
    });
    EXPECT_FALSE(app.InitInstance()) << "start-up always returns false";
    EXPECT_EQ(shown.family().toStdString(), "DejaVu Serif");
    EXPECT_EQ(shown.pointSize(), 13);
    EXPECT_EQ(other, (std::pair<std::string, int>{"DejaVu Sans Mono", 11}));
    // A popup of the window, and a control before it has a window, draw in
    // the main face too: no second family is loaded for them.
    for (const QFont& f : {menu, unparented}) {
        EXPECT_EQ(f.family().toStdString(), "DejaVu Serif");
        EXPECT_EQ(f.pointSize(), 13);
    }
}

// The language is stored so that the chooser does not come up; the font entries are left out, so
// both fonts must fall back to their defaults.
TEST_F(StartUpTest, WithoutStoredFontsArial9IsUsed)
{
    WriteLanguage();
    CIni(folder.file("Talvoro.ini")).WriteString("Setup", "Language", "English.lng");
    QFont shown;
    std::pair<std::string, int> other;
    OnModal<CMyFontDialog>([&](CMyFontDialog* d) {
        shown = d->font();
        other = created->otherFont;
        d->accept();
    });
    app.InitInstance();
    // QFont::family gives the name asked for, so this holds on a machine without Arial too.
    EXPECT_EQ(shown.family().toStdString(), "Arial");
    EXPECT_EQ(shown.pointSize(), 9);
    EXPECT_EQ(other, (std::pair<std::string, int>{"Arial", 9}));
}

} // namespace
} // namespace talvoro

#include "TalvoroApp_test.moc"
