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

#include "MainWindowRun.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

SimMemoryChannel Channel(std::uint32_t hz, std::uint8_t mode)
{
    SimMemoryChannel c;
    c.blank = false;
    c.a = {hz, mode, 0x01};
    c.b = c.a;
    return c;
}

class RadioMemoriesOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        SimRadio& radio = m_sim.Radio();
        for (int n = 1; n <= 99; ++n)
            radio.SetChannel(n, SimMemoryChannel{});
        radio.SetChannel(2, Channel(145'600'000, 0x05));
        radio.SetChannel(5, Channel(7'050'000, 0x03));
        radio.SetChannel(9, Channel(14'200'000, 0x01));
    }

    template <class W>
    static W* Get(int id)
    {
        return qobject_cast<W*>(pDlgMemRadio->Control(id));
    }
};

TEST_F(RadioMemoriesOnSimTest, ChannelsReadEditedAndWrittenBack)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        CMemoryRadioLink link(&dlg);
        pDlgMemRadio->m_runSynchronization = [&](bool) {
            CMemorySync sync(link, m_folder.file("MemRTX.Dat"));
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
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(9))[kRmDescription], "Mem.09");
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(3))[kRmVfoA], "");

        // Channel 5 edited in the window and written back in memory mode.
        auto* channels = Get<QComboBox>(1287);
        channels->setCurrentIndex(4);
        emit channels->activated(4);
        Get<QLineEdit>(1075)->setText(QStringLiteral("Forty"));
        Get<CNumEdit>(1076)->SetValue(7'074'000);
        Get<CButtonST>(1113)->setChecked(true);
        Get<QPushButton>(1042)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState&) { return true; }));
        EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(5).a.frequency == 7'074'000; }));
        EXPECT_EQ(logic.Row(logic.FindRowOfChannel(5))[kRmDescription], "Forty");
        EXPECT_EQ(m_sim.Radio().Channel(5).a.mode, 0x03);
    });
    // The shutdown wrote the list with the new row.
    RadioMemoryList list;
    ASSERT_EQ(LoadRadioMemoryFile(m_folder.file("MemRTX.Dat"), list), RadioMemoryLoad::Loaded);
    EXPECT_EQ(list.Rows()[4][kRmDescription], "Forty");
    EXPECT_EQ(list.Rows()[4][kRmVfoA], "7.074.000");
}

TEST_F(RadioMemoriesOnSimTest, AnAbortMidReadRestoresTheVfosAndKeysNothing)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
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
        ASSERT_EQ(group.size(), 2u);
        EXPECT_EQ(group[0][kMemDescription], "Mem. 02");
        EXPECT_EQ(group[1][kMemModeA], "CW");
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo && !s.memoryMode;
        }));
        EXPECT_FALSE(dlg.IsTransmitting());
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

TEST_F(RadioMemoriesOnSimTest, PcMemoriesReadFromAndWrittenToChannelsThroughTheirButtons)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
        const SimRadioState before = m_sim.Radio().State();
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));

        // The range dialog answered with 1 to 10, then Yes to the question.
        QTimer answerRange;
        QObject::connect(&answerRange, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* range = qobject_cast<CLeggiMem*>(w); range && range->isVisible()) {
                    range->FirstEdit()->SetValue(1);
                    range->LastEdit()->SetValue(10);
                    range->findChild<QPushButton*>(QStringLiteral("id1"))->click();
                    answerRange.stop();
                }
        });
        answerRange.start(5);
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1045))->click();
        CPcMemories& logic = pDlgMem->Logic();
        const int five = logic.FindRow("Mem. 05");
        ASSERT_GT(five, 0);
        EXPECT_EQ(logic.RowRecord(five)[kMemVfoA], "7.050.000");
        EXPECT_GT(logic.FindRow("Mem. 02"), 0);
        EXPECT_GT(logic.FindRow("Mem. 09"), 0);
        EXPECT_EQ(logic.FindRow("Mem. 03"), -1);
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo;
        }));

        // Mem. 05 retuned in the list and written into its channel.
        MemoryRecord record = logic.RowRecord(five);
        record[kMemVfoA] = "7.060.000";
        logic.SetRowRecord(five, record);
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1046))->click();
        EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(5).a.frequency == 7'060'000; }));
        EXPECT_EQ(m_sim.Radio().Channel(2).a.frequency, 145'600'000u);
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) { return s.vfoA == before.vfoA && !s.memoryMode; }));
        EXPECT_FALSE(dlg.IsTransmitting());
    });
}

} // namespace
} // namespace talvoro
