// The radio memory window and the transfers of memories in the real main
// window on the simulated radio served on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/ProgressDlg.h"
#include "link/ui/TxRx.h"
#include "memories/MemorySync.h"
#include "memories/RadioTransfer.h"
#include "memories/PcMemories.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/LeggiMem.h"
#include "memories/ui/MemoryRadioLink.h"
#include "memories/ui/SincronizzaMem.h"
#include "platform/Files.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace talvoro {
namespace {

// Gives both halves of the channel the same frequency and mode, so it carries no split. The blank
// flag has to be cleared by hand: a default SimMemoryChannel counts as empty, which SetUp uses to
// clear the radio.
SimMemoryChannel Channel(std::uint32_t hz, std::uint8_t mode)
{
    SimMemoryChannel c;
    c.blank = false;
    c.a = {hz, mode, 0x01};
    c.b = c.a;
    return c;
}

// The tests share one arrangement: the simulated radio holds known channels, and a QTimer acts
// while a transfer blocks the test body. The timer can fire there because the transfer runs the
// event loop while it waits for the radio.
class RadioMemoriesOnSimTest : public test::MainWindowTest {
protected:
    // The base fixture and the pseudo-terminal come first, then the channels. A test that needs
    // other contents overwrites them before it opens the main window or starts a transfer.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        SimRadio& radio = m_sim.Radio();
        // Clears channels 1 to 99 so that just 2, 5 and 9 are filled afterwards. The checks on
        // blank channels 3, 6 and 7 and the counts of channels read depend on this.
        for (int n = 1; n <= 99; ++n)
            radio.SetChannel(n, SimMemoryChannel{});
        radio.SetChannel(2, Channel(145'600'000, 0x05));
        // Mode 0x03 is the one the lists show as "CW", which the reading tests check on this
        // channel.
        radio.SetChannel(5, Channel(7'050'000, 0x03));
        radio.SetChannel(9, Channel(14'200'000, 0x01));
    }

    template <class W>
    static W* Get(int id)
    {
        // The cast gives null when the control is of another class, and the callers use the result
        // at once, so id and W must belong together.
        return qobject_cast<W*>(pDlgMemRadio->Control(id));
    }

    // Channels 1 to 30 in FM without split, channel n on base + n x 25 kHz.
    void TuneThirtyChannels(std::uint32_t base)
    {
        // With base 145,000,000, channel 3 lands on 145,075,000 Hz and channel 30 on 145,750,000
        // Hz.
        for (int n = 1; n <= kThirty; ++n)
            m_sim.Radio().SetChannel(n, Channel(base + 25'000u * std::uint32_t(n), 0x05));
    }
    // The radio memory file with rows 1 to 30 on other frequencies.
    void WriteThirtyRows()
    {
        RadioMemoryList list;
        // Row n sits at index n - 1. Row 4 gets 144.050.000 and row 30 gets 144.375.000, all below
        // the 145 MHz and higher that the tests give the channels, so a row overwritten from the
        // radio can be told from an untouched one.
        for (int n = 1; n <= kThirty; ++n)
            list.Rows()[std::size_t(n - 1)] = {ChannelText(n), "Row " + ChannelText(n), FrequencyText(144'000'000u + 12'500u * unsigned(n)),
                                               "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""};
        // A failed ASSERT leaves just this helper, so callers follow it with a HasFatalFailure
        // check before they go on.
        ASSERT_TRUE(SaveRadioMemoryFile(File(), list));
    }
    std::string File() const { return m_folder.file("MemRTX.Dat"); }
    RadioMemoryList ReadList() const
    {
        RadioMemoryList list;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed load the caller still gets the list, and its own checks
        // go on.
        EXPECT_EQ(LoadRadioMemoryFile(File(), list), RadioMemoryLoad::Loaded);
        return list;
    }

    // The progress window of a transfer (the one with Abort), when one shows.
    static CProgressDlg* TransferProgress()
    {
        // Searches the top-level windows because the transfer creates its progress window itself
        // and hands out no pointer. The visible Abort button tells it from a progress window
        // without one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<CProgressDlg*>(w))
                if (progress->isVisible() && progress->AbortButton()->isVisible())
                    return progress;
        return nullptr;
    }
    // Runs act once, as soon as the transfer's progress window has reached
    // channel and when holds.
    void AtChannel(QTimer& timer, int channel, std::function<bool()> when, std::function<void(CProgressDlg*)> act)
    {
        // The timer is held by reference and must outlive the transfer. The other arguments are
        // copied, since the slot runs after this function has returned.
        QObject::connect(&timer, &QTimer::timeout, [&timer, channel, when, act] {
            CProgressDlg* progress = TransferProgress();
            // The bar may move more than one channel between two ticks, hence "at least" and not
            // "equal". An empty when, passed as nullptr, sets no further condition.
            if (progress && progress->Bar()->value() >= channel && (!when || when())) {
                // Stopped before act runs: act may press a button or open a question that runs
                // events, and a second tick would then act twice.
                timer.stop();
                act(progress);
            }
        });
        timer.start(1);
    }
    // The synchronisation from the window's button over channels 1 to 30,
    // the dialog set by prepare before its Start.
    void Synchronize(const std::function<void(CSincronizzaMem*)>& prepare)
    {
        // The handler is set up before the button is pressed, because the dialog is modal and the
        // click does not return while it is open.
        test::OnModal<CSincronizzaMem>([prepare](CSincronizzaMem* sync) {
            sync->FirstEdit()->SetValue(1);
            sync->LastEdit()->SetValue(kThirty);
            // Runs after the range is set and just before Start, so prepare can check the dialog's
            // initial settings, change them, or take a copy of the file as it stands before the
            // run.
            prepare(sync);
            sync->findChild<QPushButton*>(QStringLiteral("id1057"))->click();
        });
        // The tests look at the results straight after this call without pumping events, so they
        // count on the click returning once the run has ended.
        Get<QPushButton>(1255)->click();
    }

    // Used for the channels, the rows and the dialog's range alike, so that each row has a filled
    // channel and the whole list lies within the run.
    static constexpr int kThirty = 30;
};

// Qt refuses the window system's close to a window that a modal window
// blocks; this delivers it as the window system would.
class WindowSystemClose : public QObject {
public:
    // The filter sits on the native window, so the widget must have been shown before this object
    // is built; windowHandle() is null until then.
    explicit WindowSystemClose(QWidget* window) : m_window(window) { window->windowHandle()->installEventFilter(this); }
    void Close()
    {
        // A close that arrives while the window is blocked is dropped here, as Qt would drop it;
        // it is not kept for later.
        if (!m_blocked)
            m_window->windowHandle()->close();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends these two events to a window when a modal window starts and stops blocking it,
        // so the flag follows the modal state without asking for it.
        if (event->type() == QEvent::WindowBlocked)
            m_blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            m_blocked = false;
        // Watches without consuming: the window still receives each event.
        return false;
    }

private:
    QWidget* m_window;
    // Starts as not blocked, so the watcher has to be created while no modal window is open.
    bool m_blocked = false;
};

// Takes channels through a full round: radio to list, an edit in the window back to the radio, and
// the list to the file when the main window shuts down.
TEST_F(RadioMemoriesOnSimTest, ChannelsReadEditedAndWrittenBack)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        CMemoryRadioLink link(&dlg);
        // Replaces the window's synchronisation, so button 1255 runs channels 1 to 10 directly
        // with no dialog to answer. The function holds link by reference and must not be called
        // after this body ends.
        pDlgMemRadio->m_runSynchronization = [&](bool) {
            CMemorySync sync(link, CMemoryRadioLink::Snapshots(), m_folder.file("MemRTX.Dat"));
            sync.m_nFirst = 1;
            sync.m_nLast = 10;
            return sync.Synchronize(kSyncOverwriteList, false, false) == TransferEnd::Done;
        };
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        Get<QPushButton>(1255)->click();
        RadioMemories& logic = pDlgMemRadio->Logic();
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(2))[kRmVfoA], "145.600.000");
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(5))[kRmModeA], "CW");
        // The radio gives no name, so the row gets one from its channel number. This list writes
        // "Mem.09" without a space, while channels read for the PC list are named like "Mem. 02".
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(9))[kRmDescription], "Mem.09");
        // Blank channel 3 still has a row, with its fields empty.
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(3))[kRmVfoA], "");

        // Channel 5 edited in the window and written back in memory mode.
        auto* channels = Get<QComboBox>(1287);
        // The index counts from 0, so 4 is channel 5. Qt emits activated for a user's choice but
        // not for setCurrentIndex, so the next line emits it by hand to make the window load the
        // channel.
        channels->setCurrentIndex(4);
        emit channels->activated(4);
        Get<QLineEdit>(1075)->setText(QStringLiteral("Forty"));
        Get<CNumEdit>(1076)->SetValue(7'074'000);
        Get<CButtonST>(1113)->setChecked(true);
        Get<QPushButton>(1042)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState&) { return true; }));
        // The write travels over the pseudo-terminal after the click, so the radio's channel has
        // to be waited for.
        EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(5).a.frequency == 7'074'000; }));
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(5))[kRmDescription], "Forty");
        // The edit changed name and frequency alone; the mode read earlier must come back
        // unchanged.
        EXPECT_EQ(m_sim.Radio().Channel(5).a.mode, 0x03);
    });
    // The shutdown wrote the list with the new row.
    RadioMemoryList list;
    ASSERT_EQ(LoadRadioMemoryFile(m_folder.file("MemRTX.Dat"), list), RadioMemoryLoad::Loaded);
    // Index 4 is the row of channel 5.
    EXPECT_EQ(list.Rows()[4][kRmDescription], "Forty");
    EXPECT_EQ(list.Rows()[4][kRmVfoA], "7.074.000");
}

// Save and Delete write the radio memory file at once, before the radio is
// asked, so that a program killed right after them keeps the names and tones.
TEST_F(RadioMemoriesOnSimTest, SaveAndDeleteReachTheFileAtOnce)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        auto* channels = Get<QComboBox>(1287);
        // Index 6 is channel 7, blank after SetUp, so the row saved below is a new one.
        channels->setCurrentIndex(6);
        emit channels->activated(6);
        Get<QLineEdit>(1075)->setText(QStringLiteral("Seven"));
        Get<CNumEdit>(1076)->SetValue(145'500'000);
        Get<QComboBox>(1077)->setCurrentIndex(5);   // FM
        Get<QPushButton>(1042)->click();
        // Read right after the click with no events pumped in between: the row is in the file
        // before the wait for the radio begins.
        EXPECT_EQ(ReadList().Rows()[6][kRmDescription], "Seven");
        EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(7).a.frequency == 145'500'000; }));

        // The answer is queued before the click, because Delete asks its question inside it.
        m_prompter.answers = {IDYES};
        Get<QPushButton>(1074)->click();
        // Deleting empties the row but keeps its place in the list, so index 6 still stands for
        // channel 7.
        EXPECT_EQ(ReadList().Rows()[6][kRmDescription], "");
        EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(7).blank; }));
    });
}

// Runs the read directly through the link, without a range dialog, and interrupts it from a timer
// that fires inside the read.
TEST_F(RadioMemoriesOnSimTest, AnAbortMidReadRestoresTheVfosAndKeysNothing)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
        // Taken after the first reading has arrived and VFO A is selected, so it is the state the
        // read starts from and has to restore.
        const SimRadioState before = m_sim.Radio().State();
        CMemoryRadioLink link(&dlg);
        // Abort pressed once the read's progress window shows channel 6; Yes to the question.
        m_prompter.answers = {IDYES};
        QTimer abortAtSix;
        QObject::connect(&abortAtSix, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<CProgressDlg*>(w))
                    if (progress->isVisible() && progress->AbortButton()->isVisible() &&
                        progress->Bar()->value() >= 6) {
                        progress->AbortButton()->click();
                        abortAtSix.stop();
                    }
        });
        abortAtSix.start(5);
        std::vector<MemoryRecord> group;
        const TransferEnd end = ReadChannelsFromRadio(link, CMemoryRadioLink::Snapshots(), {.first = 1, .last = 10},
                                                      "PC", [&](const MemoryRecord& r) { StoreMemory(group, r); });
        EXPECT_EQ(end, TransferEnd::Aborted);
        // Of channels 1 to 6 just 2 and 5 are filled, and blank ones are not stored. A third
        // record would be channel 9, read after the abort.
        ASSERT_EQ(group.size(), 2u);
        EXPECT_EQ(group[0][kMemDescription], "Mem. 02");
        EXPECT_EQ(group[1][kMemModeA], "CW");
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo && !s.memoryMode;
        }));
        EXPECT_FALSE(dlg.IsTransmitting());
        // The transfer switches polling off and marks itself as running; both must be back, or the
        // main window would stop following the radio.
        EXPECT_EQ(dlg.m_state.m_bPollingEnabled, 1);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
        ASSERT_FALSE(m_prompter.shown.empty());
        EXPECT_EQ(m_prompter.shown.back().text, "Abort reading the memories?");
    });
}

// A window closed while the read keys the transmitter to measure a duplex
// (the PTT window's close box) ends the waits: the read stops there,
// released, with the VFOs restored.
TEST_F(RadioMemoriesOnSimTest, AWindowClosedMidReadEndsItReleasedAndRestored)
{
    // COM7 is the port of the link itself, so the transmitter is keyed through the line the
    // simulated radio is on.
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 7);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ASSERT_TRUE(pTxRx->isVisible());
        dlg.SelectVfoA();
        const SimRadioState before = m_sim.Radio().State();
        CMemoryRadioLink link(&dlg);
        bool closedKeyed = false;
        QTimer closeWhenKeyed;
        QObject::connect(&closeWhenKeyed, &QTimer::timeout, [&] {
            // Waits for the keying, since the close must fall in the middle of a duplex
            // measurement and not before it.
            if (dlg.IsTransmitting()) {
                closedKeyed = true;
                closeWhenKeyed.stop();
                pTxRx->windowHandle()->close();
            }
        });
        closeWhenKeyed.start(5);
        std::vector<MemoryRecord> group;
        const TransferEnd end =
            ReadChannelsFromRadio(link, CMemoryRadioLink::Snapshots(), {.first = 1, .last = 10, .usePtt = true}, "PC",
                                  [&](const MemoryRecord& r) { StoreMemory(group, r); });
        EXPECT_TRUE(closedKeyed);
        // A closing window ends the read with its own result, distinct from the Aborted that the
        // Abort button gives.
        EXPECT_EQ(end, TransferEnd::Closing);
        EXPECT_TRUE(group.empty()) << "channel 2, read while the close came, is not kept";
        EXPECT_FALSE(dlg.IsTransmitting());
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo && !s.memoryMode;
        }));
        EXPECT_EQ(dlg.m_state.m_bPollingEnabled, 1);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

// Reads channels into the PC list with one button, changes the list, and writes it back with the
// other. Each button asks a question, whose answer is queued before the click.
TEST_F(RadioMemoriesOnSimTest, PcMemoriesReadFromAndWrittenToChannelsThroughTheirButtons)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
        const SimRadioState before = m_sim.Radio().State();
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));

        // The range dialog answered with 1 to 10, then Yes to the question.
        test::OnModal<CLeggiMem>([](CLeggiMem* range) {
            range->FirstEdit()->SetValue(1);
            range->LastEdit()->SetValue(10);
            range->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1045))->click();
        CPcMemories& logic = pDlgMem->Logic();
        const int five = logic.FindRow("Mem. 05");
        ASSERT_GT(five, 0);
        EXPECT_EQ(logic.RowRecord(five)[kMemVfoA], "7.050.000");
        EXPECT_GT(logic.FindRow("Mem. 02"), 0);
        EXPECT_GT(logic.FindRow("Mem. 09"), 0);
        // Blank channel 3 gets no row in the PC list, unlike in the radio memory list, where it
        // has an empty one.
        EXPECT_EQ(logic.FindRow("Mem. 03"), -1);
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo;
        }));

        // Mem. 05 retuned in the list and written into its channel; Mem. 06, last,
        // holds a number too long for the editor: refused, its channel untouched.
        MemoryRecord record = logic.RowRecord(five);
        record[kMemVfoA] = "7.060.000";
        logic.SetRowRecord(five, record);
        std::vector<MemoryRecord> records = logic.Records();
        record[kMemDescription] = "Mem. 06";
        record[kMemVfoA] = "1.296.000.000";
        // Placed last so that Mem. 05 is written before the refusal, and the message about limits
        // is the last one shown.
        records.push_back(record);
        logic.SetRecords(records);
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1046))->click();
        EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(5).a.frequency == 7'060'000; }));
        EXPECT_EQ(m_sim.Radio().Channel(2).a.frequency, 145'600'000u);
        EXPECT_TRUE(m_sim.Radio().Channel(6).blank);
        // rfind with position 0 tests whether the text begins with these words; what follows them
        // is left open.
        EXPECT_EQ(m_prompter.shown.back().text.rfind("The values of VFO-A and VFO-B are out of limits", 0), 0u);
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) { return s.vfoA == before.vfoA && !s.memoryMode; }));
        EXPECT_FALSE(dlg.IsTransmitting());
    });
}

// Stops the same keying synchronisation in three ways and checks each time that the transmitter is
// released and the rows beyond the stop are untouched.
TEST_F(RadioMemoriesOnSimTest, AbortEscAndTheMainWindowsCloseStopASynchronisationThatKeys)
{
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 7);
    m_app.m_ini.WriteInt("MemorieRadio", "UsaPTT", 1);
    m_app.m_ini.WriteInt("CurrentSet", "SeEsisteMem", kSyncOverwriteList);
    WriteThirtyRows();
    ASSERT_FALSE(HasFatalFailure());
    enum class Way { AbortButton, Esc, MainWindowClose };
    std::uint32_t base = 145'000'000;
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        WindowSystemClose mainClose(&dlg);
        // The main window's close comes last, because it ends the program once the run is over and
        // no further pass could follow.
        for (Way way : {Way::AbortButton, Way::Esc, Way::MainWindowClose}) {
            SCOPED_TRACE(static_cast<int>(way));
            // Every channel differs from its row again: each one the run reaches changes.
            base += 1'000'000;
            TuneThirtyChannels(base);
            const RadioMemoryRow lastBefore = pDlgMemRadio->Logic().Row(kThirty);
            bool keyedWhenStopped = false;
            QTimer stop;
            // Stopped while the transmitter is keyed to measure channel 2, as the operator would.
            AtChannel(stop, 2, [&] { return dlg.IsTransmitting(); }, [&](CProgressDlg* progress) {
                keyedWhenStopped = dlg.IsTransmitting();
                QWindow* window = progress->windowHandle();
                // The click goes to the native window, so the button's centre is mapped to the
                // progress window's coordinates.
                const QPoint abort = progress->AbortButton()->mapTo(progress, progress->AbortButton()->rect().center());
                switch (way) {
                case Way::AbortButton: QTest::mouseClick(window, Qt::LeftButton, {}, abort); break;
                case Way::Esc: QTest::keyClick(window, Qt::Key_Escape); break;
                case Way::MainWindowClose: mainClose.Close(); break;
                }
            });
            m_prompter.answers = {IDYES};   // to "Abort reading the memories?"
            Synchronize([](CSincronizzaMem* sync) { EXPECT_TRUE(sync->UsePtt()->isChecked()); });
            EXPECT_TRUE(keyedWhenStopped);
            EXPECT_FALSE(dlg.IsTransmitting());
            EXPECT_EQ(TransferProgress(), nullptr);
            EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);

            // The file keeps every row; only the channels handled before the stop changed.
            const RadioMemoryList file = ReadList();
            int changed = 0;
            for (int n = 1; n <= kThirty; ++n)
                changed += file.Rows()[std::size_t(n - 1)][kRmVfoA] == FrequencyText(base + 25'000u * unsigned(n));
            // Channel 1 is finished when the stop comes. Channel 2 is being measured and may or
            // may not still be stored, so one or two rows match the radio.
            EXPECT_GE(changed, 1);
            EXPECT_LE(changed, 2);
            EXPECT_EQ(file.Rows()[kThirty - 1], lastBefore);
            ASSERT_LE(changed, 2) << "the run was not stopped";
            // After the main window's close the program is ending, so neither polling nor the
            // abort question is checked for that pass.
            if (way != Way::MainWindowClose) {
                EXPECT_EQ(dlg.m_state.m_bPollingEnabled, 1);
                ASSERT_FALSE(m_prompter.shown.empty());
                EXPECT_EQ(m_prompter.shown.back().text, "Abort reading the memories?");
            }
        }
        // The close held back during the run ends the program after it.
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_state.m_bClosing != 0; }));
    });
}

// Stops the simulated radio in the middle of a run that may delete rows, the case in which a
// missing answer taken for a blank channel would lose data.
TEST_F(RadioMemoriesOnSimTest, ALinkLostMidSynchronisationKeepsTheFileByteForByte)
{
    TuneThirtyChannels(145'000'000);
    WriteThirtyRows();
    ASSERT_FALSE(HasFatalFailure());
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        QTimer lose;
        AtChannel(lose, 3, nullptr, [&](CProgressDlg*) { m_sim.Stop(); });
        std::string before;
        // "If blank in RTX delete from database": channels read blank would drop their rows.
        Synchronize([&](CSincronizzaMem* sync) {
            // Read with the dialog open, just before Start, so a change made by opening the window
            // is not mistaken for one made by the run.
            ASSERT_TRUE(ReadWholeFile(File(), before));
            sync->Actions()->setCurrentIndex(kSyncNothing);
            sync->DeleteFromList()->setChecked(true);
        });
        std::string after;
        ASSERT_TRUE(ReadWholeFile(File(), after));
        // The rows of the channels read before the loss do not reach the file either: the run is
        // saved whole or not at all.
        EXPECT_EQ(after, before);
        EXPECT_EQ(dlg.m_state.m_bOffLine, 1);
        EXPECT_EQ(TransferProgress(), nullptr);
        EXPECT_EQ(dlg.m_state.m_bPollingEnabled, 1);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
        std::vector<std::string> texts;
        for (const auto& shown : m_prompter.shown)
            texts.push_back(shown.text);
        // Looks through all messages, since the loss of the link may bring up others before or
        // after this one.
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "The radio does not answer: the synchronization stopped and the memories file was left as "
                            "it was."),
                  texts.end());
        // The list in memory keeps its last row too, so a later save would not drop it from the
        // file.
        EXPECT_EQ(pDlgMemRadio->Logic().Row(kThirty)[kRmDescription], "Row 30");
    });
}

// The same loss during a plain read: what was read before it is kept, and the result says that the
// radio gave no answer.
TEST_F(RadioMemoriesOnSimTest, ALinkLostMidReadStopsTheReadingOfChannels)
{
    TuneThirtyChannels(145'000'000);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
        CMemoryRadioLink link(&dlg);
        QTimer lose;
        AtChannel(lose, 3, nullptr, [&](CProgressDlg*) { m_sim.Stop(); });
        std::vector<MemoryRecord> group;
        const TransferEnd end = ReadChannelsFromRadio(link, CMemoryRadioLink::Snapshots(), {.first = 1, .last = kThirty},
                                                      "PC", [&](const MemoryRecord& r) { StoreMemory(group, r); });
        EXPECT_EQ(end, TransferEnd::NoAnswer);
        EXPECT_EQ(dlg.m_state.m_bOffLine, 1);
        // Only channels read whole before the loss: each as the radio holds it.
        ASSERT_GE(group.size(), 2u);
        // The bar at 3 means channels 1 and 2 are complete. Channel 3 may just have been finished
        // when the timer ticked, so two or three records are right.
        EXPECT_LE(group.size(), 3u);
        for (std::size_t i = 0; i < group.size(); ++i)
            EXPECT_EQ(group[i][kMemVfoA], FrequencyText(145'000'000u + 25'000u * unsigned(i + 1)));
        EXPECT_FALSE(dlg.IsTransmitting());
        EXPECT_EQ(dlg.m_state.m_bPollingEnabled, 1);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

} // namespace
} // namespace talvoro
