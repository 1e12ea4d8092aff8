/*
 * Tests the page of timed retunings inside a fake main window, with a fixed clock, scripted
 * answers and a fake recorder. A test writes the schedule file, shows the window, waits for the
 * page's model, then works the controls and checks lists, file bytes and radio frames.
 * CheckDueSkeds is given the minute as text, so a schedule falls due without waiting; the
 * countdown then starts from the event loop, and the frames go out when it ends. Dialogs block the
 * click that opens them, so the actions inside them are registered beforehand.
 */
#include "scanning/ui/Skeds.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/MaskEdit.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/ScriptedPrompter.h"
#include "scanning/FakeSkedRecorder.h"
#include "scanning/SkedsModel.h"
#include "scanning/ui/AttivaSkeds.h"
#include "scanning/ui/SkedRicorsivo.h"
#include "scanning/ui/SkedsCancella.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

using Lines = std::vector<std::string>;

// The main window as the page sees it: a widget with the panel's commands.
class FakeMainWindow : public QWidget, public test::RecordingPanelCommands {};

// 2026-07-04 12:30:00 UTC.
constexpr std::time_t kNow = 1783168200;

// One schedule as the file holds it, without the newline. rest is the recording choice and its
// minutes: "2 ~ 15 ~ " shows as Record SQL with 15 minutes, "0 ~ 0 ~ " as No Record.
std::string Line(const std::string& key, const std::string& description, const std::string& rest = "0 ~ 0 ~ ")
{
    return key + " ~ " + description + " ~ 14.250.000 ~ USB ~ OFF ~ 7.050.000 ~ CW ~ ON ~ NOSPLIT ~ VFO A ~ " + rest;
}

class SkedsPageTest : public ::testing::Test {
protected:
    SkedsPageTest() : ini(folder.file("Talvoro.ini").c_str())
    {
        main.state.m_nModel = 2;
        main.state.m_arrModelModes = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
        main.state.m_nLowerLimit = 30000;
        main.state.m_nUpperLimit = 60000000;
        page = new CSkeds;
        // The window now owns the page and deletes it. Qt::Widget makes the page a child inside it
        // instead of a window of its own.
        page->setParent(&main, Qt::Widget);
        page->m_pMainDlg = &main;
        page->m_strFile = folder.file("Skeds.Dat");
        page->m_pIni = &ini;
        page->m_pTable = &language;
        page->m_pPrompter = &prompter;
        page->m_pRecorder = &recorder;
        // The time a new schedule gets and the end proposed for a deletion both come from this
        // clock, so tests can expect 12:30.
        page->m_now = [] { return kNow; };
        // Keeps the countdown short, while the 2 ms timer of DuringCountdown still finds it
        // running.
        page->m_nCountdownStepMs = 10;
    }

    void Open(const std::string& bytes)
    {
        test::WriteFile(folder.file("Skeds.Dat"), bytes);
        main.show();
        // The file has to be written before the page loads it. On a second call the model already
        // exists, so the wait ends at once.
        ASSERT_TRUE(test::PumpUntil([this] { return page->Model() != nullptr; }));
    }

    template <class W = QWidget>
    W* Get(int id) const
    {
        // A missing control or one of another class gives null, which is reported with its id.
        auto* w = qobject_cast<W*>(page->Control(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void Click(int id) const { QTest::mouseClick(Get<QPushButton>(id), Qt::LeftButton); }
    // Acts once on the countdown window while it counts (the countdown runs
    // inside the event handling that starts it).
    void DuringCountdown(std::function<void(CAttivaSkeds*)> act) const
    {
        auto* timer = new QTimer;
        // act is captured by copy, because this function returns before the timer first fires.
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            if (CAttivaSkeds* window = page->Countdown()) {
                // Stopped before act runs, as act may process events and would otherwise be
                // entered again. deleteLater is needed because the timer is still emitting its
                // signal.
                timer->stop();
                timer->deleteLater();
                act(window);
            }
        });
        timer->start(2);
    }
    void Pick(int index) const
    {
        Get<QComboBox>(IDC_SKEDS_LIST)->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand.
        emit Get<QComboBox>(IDC_SKEDS_LIST)->activated(index);
    }

    // The three lists hold the same schedules at every position and choose the same one.
    Lines Shown() const
    {
        auto* list = Get<QComboBox>(IDC_SKEDS_LIST);
        auto* lines = Get<QComboBox>(IDC_SKEDS_LINES);
        auto* keys = Get<QComboBox>(IDC_SKEDS_KEYS);
        EXPECT_EQ(list->count(), lines->count());
        EXPECT_EQ(list->count(), keys->count());
        EXPECT_EQ(list->currentIndex(), lines->currentIndex());
        EXPECT_EQ(list->currentIndex(), keys->currentIndex());
        Lines out;
        for (int i = 0; i < list->count(); ++i) {
            // The texts nest: the key, then key and description, then the whole line. The
            // separator in the comparison keeps a text from matching the mere beginning of a
            // longer field.
            EXPECT_TRUE(lines->itemText(i).startsWith(list->itemText(i) + " ~ "));
            EXPECT_TRUE(list->itemText(i).startsWith(keys->itemText(i) + " ~ "));
            out.push_back(list->itemText(i).toStdString());
        }
        return out;
    }

    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    test::FakeSkedRecorder recorder;
    // Declared after the objects the page points to, so it is destroyed before them and takes the
    // page along while they still exist.
    FakeMainWindow main;
    CSkeds* page;
};

TEST_F(SkedsPageTest, TheEditorShowsTheChosenScheduleAndSaveAddsTheTypedOne)
{
    // Written out of order: the lists are sorted by key, so alpha comes first and is the one in
    // the editor.
    Open(Line("202607051000", "beta") + "\n" + Line("202607041300", "alpha", "2 ~ 15 ~ ") + "\n");
    EXPECT_EQ(Shown(), (Lines{"202607041300 ~ alpha", "202607051000 ~ beta"}));
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "alpha");
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_RECORD)->currentText(), "Record SQL");
    EXPECT_EQ(Get<CNumEdit>(IDC_SKEDS_MINUTES)->GetValue(), 15);
    Pick(1);
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "beta");
    EXPECT_EQ(Get<CTimeEdit>(IDC_SKEDS_TIME)->text(), "10:00");
    EXPECT_EQ(Get<QDateEdit>(IDC_SKEDS_DATE)->date(), QDate(2026, 7, 5));
    EXPECT_EQ(Get<CNumEdit>(IDC_SKEDS_FREQ_A)->text(), "14.250.000");
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_MODE_B)->currentText(), "CW");
    EXPECT_TRUE(Get<CButtonST>(IDC_SKEDS_FILTER_B)->isChecked());
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_RECORD)->currentText(), "No Record");

    Click(IDC_SKEDS_NEW);
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "");
    // A new schedule starts at the current minute of the fixed clock.
    EXPECT_EQ(Get<CTimeEdit>(IDC_SKEDS_TIME)->text(), "12:30");
    // The tilde separates the fields of a line, so it cannot stay in a description and becomes a
    // space.
    Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->setText("gamma~x");
    Get<CNumEdit>(IDC_SKEDS_FREQ_A)->SetValue(7000000);
    Get<CNumEdit>(IDC_SKEDS_FREQ_B)->SetValue(7050000);
    // Index 3 of the model's modes is CW. Mode and filter of VFO B are not set here: the saved
    // line shows that they keep CW and ON from the schedule shown before.
    Get<QComboBox>(IDC_SKEDS_MODE_A)->setCurrentIndex(3);
    Get<CButtonST>(IDC_SKEDS_SPLIT)->setChecked(true);
    Get<QComboBox>(IDC_SKEDS_VFO_IN_USE)->setCurrentIndex(1);
    Get<QCheckBox>(IDC_SKEDS_AUTO_DELETE)->setChecked(true);
    Click(IDC_SKEDS_SAVE);
    EXPECT_EQ(Shown(), (Lines{"202607041230 ~ gamma x", "202607041300 ~ alpha", "202607051000 ~ beta"}));
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_LIST)->currentIndex(), 0);
    // The text after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;

    page->SaveSkeds();
    EXPECT_EQ(folder.read("Skeds.Dat"),
              "202607041230 ~ gamma x ~ 7.000.000 ~ CW ~ OFF ~ 7.050.000 ~ CW ~ ON ~ SPLIT ~ VFO B ~ 0 ~ 0 ~ \n"
                  + Line("202607041300", "alpha", "2 ~ 15 ~ ") + "\n" + Line("202607051000", "beta") + "\n");
    // The tick box is kept in the settings, not in the schedule file.
    EXPECT_EQ(ini.GetInt("Skeds", "AutoDeleteOld", 0), 1);
    EXPECT_EQ(page->RecordLines().size(), 3u);

    // Delete asks, then chooses the one before the deleted last entry.
    Pick(2);
    prompter.answers = {IDYES};
    Click(IDC_SKEDS_DELETE);
    EXPECT_EQ(Shown(), (Lines{"202607041230 ~ gamma x", "202607041300 ~ alpha"}));
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_LIST)->currentIndex(), 1);
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "alpha");
}

TEST_F(SkedsPageTest, TypedTextGoesToTheFileAsWindows1252AndWhatItCannotHoldIsRefused)
{
    // The stored name ends in the byte E0. It has to compare equal to the typed letter for Save to
    // find the same description.
    Open(Line("202607051000", "Citt\xe0") + "\n");
    Click(IDC_SKEDS_NEW);
    test::TypeText(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION), QString::fromUtf8("Citt\u00e0\u03a9"));
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), QString::fromUtf8("Citt\u00e0"));
    // Handles pending events, so that the message about the omega has arrived before it is
    // counted.
    QApplication::processEvents();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("\"\xce\xa9\""), std::string::npos) << prompter.shown[0].text;
    Get<CNumEdit>(IDC_SKEDS_FREQ_A)->SetValue(7000000);
    Get<CNumEdit>(IDC_SKEDS_FREQ_B)->SetValue(7050000);
    // The file's schedule of that description: asked about and replaced.
    prompter.answers = {IDYES};
    Click(IDC_SKEDS_SAVE);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, language.LoadTranslatedString(IDS_SKEDS_SAME_DESCRIPTION));
    page->SaveSkeds();
    const std::string bytes = folder.read("Skeds.Dat");
    EXPECT_EQ(bytes.rfind("202607041230 ~ Citt\xe0 ~ 7.000.000 ~ ", 0), 0u) << bytes;
    // The typed schedule took the place of the old one although the key changed from 202607051000
    // to 202607041230.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1) << bytes;
}

TEST_F(SkedsPageTest, ADueScheduleCountsDownWithTheMainWindowDisabledAndThenRetunes)
{
    Open(Line("202607041300", "net", "1 ~ 2 ~ ") + "\n");
    Pick(0);
    Click(IDC_SKEDS_NEW);   // the editor shows something else when the minute comes
    EXPECT_FALSE(page->CheckDueSkeds(0, "202607041300"));   // minute 0 first: nothing
    // The tick returns before the countdown starts.
    EXPECT_TRUE(page->CheckDueSkeds(30, "202607041300"));
    EXPECT_EQ(page->Countdown(), nullptr);
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "net");
    EXPECT_TRUE(main.frames.empty());

    // Abort answered No goes on.
    bool seen = false, mainEnabled = true, windowUp = false, late = true;
    QString text;
    // Each flag starts with the value the checks below reject, so a callback that never ran cannot
    // pass. The callback only notes what it sees; the checks follow once the countdown is over.
    DuringCountdown([&](CAttivaSkeds* window) {
        seen = true;
        mainEnabled = main.isEnabled();
        windowUp = window->isVisible() && window->isEnabled();
        text = window->Text();
        // Another due minute during the countdown starts nothing.
        late = page->CheckDueSkeds(31, "202607041300");
        prompter.answers = {IDNO};
        // The answer has to be in place before this click, because the question is asked while the
        // click is handled.
        QTest::mouseClick(qobject_cast<QPushButton*>(window->findChild<QWidget*>("id2")), Qt::LeftButton);
    });
    // Waits for the callback, the end of the window and the first frame, so the locals captured by
    // reference outlive their use.
    ASSERT_TRUE(test::PumpUntil([&] { return seen && page->Countdown() == nullptr && !main.frames.empty(); }));
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(windowUp);
    EXPECT_FALSE(late);
    EXPECT_TRUE(text.contains("<net>")) << text.toStdString();
    EXPECT_TRUE(main.isEnabled());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Cancel the activation of the sked <net> ?");
    // VFO B comes first: 07 01 selects it, 7.050.000 goes out as the reversed BCD pairs 00 00 05
    // 07 00, then CW with filter 02 for ON. VFO A follows with 14.250.000, USB and filter 01. 0F
    // 00 stands for NOSPLIT, and the last 07 00 leaves VFO A in use.
    EXPECT_EQ(main.frames, (Lines{"07 01", "05 00 00 05 07 00", "06 03 02", "07 00", "05 00 00 25 14 00", "06 01 01",
                                  "0F 00", "07 00"}));
    EXPECT_EQ(main.calls.back(), "ReadRadioState");
    EXPECT_EQ(recorder.calls, (Lines{"start"}));
    EXPECT_EQ(main.state.GetFrequency(), 14250000);
    EXPECT_EQ(main.state.m_nVfo, 0);

    // The recording stops after its two minutes.
    page->CheckDueSkeds(32, "202607041302");
    page->CheckDueSkeds(33, "202607041303");
    // Checked after both ticks, so the stop may come with either of them, but only once.
    EXPECT_EQ(recorder.calls, (Lines{"start", "stop"}));

    // Abort answered Yes: nothing is sent and the schedule stays.
    main.frames.clear();
    // The schedule is still in the list, so the same minute makes it due again.
    EXPECT_TRUE(page->CheckDueSkeds(34, "202607041300"));
    bool aborted = false;
    DuringCountdown([&](CAttivaSkeds* window) {
        prompter.answers = {IDYES};
        window->OnAbort();
        aborted = true;
    });
    ASSERT_TRUE(test::PumpUntil([&] { return aborted && page->Countdown() == nullptr; }));
    EXPECT_TRUE(main.frames.empty());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(SkedsPageTest, ARecurrenceIsGeneratedSavedAndReadBack)
{
    Open(Line("202607041300", "net") + "\n");
    Pick(0);
    bool acted = false;
    // Registered before the click on the button, which does not return until the dialog is closed.
    test::OnModal<CSkedRicorsivo>([&](CSkedRicorsivo* dialog) {
        acted = true;
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(CSkedRicorsivo::IDC_INTERVAL))->text(), "1");
        qobject_cast<QLineEdit*>(dialog->Control(CSkedRicorsivo::IDC_INTERVAL))->setText("0");
        // One attempt uses two answers: Yes to the question and OK to the message that refuses the
        // interval.
        prompter.answers = {IDYES, IDOK};
        dialog->OnGenerate();   // the interval is refused; the dialog stays
        EXPECT_TRUE(dialog->isVisible());
        // Ten days carry the series over the end of July: 24 + 10 - 31 = 3, so the fourth step
        // falls on 3 August.
        qobject_cast<QLineEdit*>(dialog->Control(CSkedRicorsivo::IDC_INTERVAL))->setText("10");
        prompter.answers = {IDYES};
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(1)), Qt::LeftButton);
    });
    Click(IDC_SKEDS_RECUR);
    EXPECT_TRUE(acted);
    // The first text was the question, so the interval is checked only after that has been
    // answered.
    EXPECT_EQ(prompter.shown[1].text, "Days interval not valid.");
    // The editor's own minute is replaced by step 1.
    EXPECT_EQ(Shown(), (Lines{"202607041300 ~ net r->1", "202607141300 ~ net r->2", "202607241300 ~ net r->3",
                              "202608031300 ~ net r->4"}));
    // SaveSkeds is not called here: generating writes the file itself. 38 characters reach to the
    // separator after the frequency.
    EXPECT_EQ(folder.read("Skeds.Dat").substr(0, 38), "202607041300 ~ net r->1 ~ 14.250.000 ~");
}

TEST_F(SkedsPageTest, DeletionByDatesProposesTheEarliestToNowAndDeletesBothEnds)
{
    // One schedule well before the fixed 12:30, one exactly on it and one a minute later, to test
    // the end of the range.
    Open(Line("202607041000", "a") + "\n" + Line("202607041230", "b") + "\n" + Line("202607041231", "c") + "\n");
    Pick(2);
    test::OnModal<CSkedsCancella>([&](CSkedsCancella* dialog) {
        EXPECT_EQ(qobject_cast<CTimeEdit*>(dialog->Control(CSkedsCancella::IDC_START_TIME))->text(), "10:00");
        EXPECT_EQ(qobject_cast<CTimeEdit*>(dialog->Control(CSkedsCancella::IDC_END_TIME))->text(), "12:30");
        // Answering No leaves the dialog open, so the same button can be pressed again.
        prompter.answers = {IDNO};
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(CSkedsCancella::IDC_PROCEED)), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        prompter.answers = {IDYES};
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(CSkedsCancella::IDC_PROCEED)), Qt::LeftButton);
    });
    Click(IDC_SKEDS_DELETE_DATES);
    // The schedules on both limits, 10:00 and 12:30, are gone; 12:31 is outside and stays.
    EXPECT_EQ(Shown(), (Lines{"202607041231 ~ c"}));
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_LIST)->currentIndex(), 0);
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "c");
    // One question for each press of the button.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(prompter.shown[0].text).startsWith("Cancel all skeds programmed from 10:00 "));

    // Enter ends the dialog with OK without deleting; the list chooses its first entry.
    Open(Line("202607041000", "a") + "\n" + Line("202607041231", "c") + "\n");
    // The model exists from the first Open, so the new file has to be loaded explicitly.
    page->Model()->LoadSkeds();
    Pick(1);
    test::OnModal<CSkedsCancella>([](CSkedsCancella* dialog) {
        QTest::keyClick(dialog->Control(CSkedsCancella::IDC_END_TIME), Qt::Key_Return);
    });
    Click(IDC_SKEDS_DELETE_DATES);
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Get<QComboBox>(IDC_SKEDS_LIST)->currentIndex(), 0);
    EXPECT_EQ(Get<QLineEdit>(IDC_SKEDS_DESCRIPTION)->text(), "c");   // the editor is not refreshed
    // The same two as before: Enter asked nothing.
    EXPECT_EQ(prompter.shown.size(), 2u);
}

} // namespace
} // namespace talvoro
