// Blank radio channels met by "Read mem." and by the synchronisation, in the
// real main window on the simulated radio served on a raw pseudo-terminal.
// A radio may refuse to copy a blank channel into the VFOs (0A answered FA)
// and read no frequency (FF) or still the channel shown before it, or take it
// and then read no frequency or 0: every way the channel is blank, never a
// copy of the channel before it.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/NumEdit.h"
#include "core/CellText.h"
#include "memories/MemorySync.h"
#include "memories/PcMemories.h"
#include "memories/RadioMemoryFile.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/LeggiMem.h"
#include "memories/ui/SincronizzaMem.h"
#include "platform/Files.h"

#include "MainWindowRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

namespace talvoro {
namespace {

// Channels 1 to 3 hold what the simulated radio holds from the start (3 is
// 14.074.000 USB); 4 and 5 are blank.
constexpr int kFirstBlank = 4;
constexpr int kLast = 5;

class BlankChannelsOnSimTest : public test::MainWindowTest, public ::testing::WithParamInterface<SimBlankChannel> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        for (int n = kFirstBlank; n <= kLast; ++n)
            m_sim.Radio().SetChannel(n, SimMemoryChannel{});
        m_sim.Radio().SetBlankChannelAnswer(GetParam());
    }
};

TEST_P(BlankChannelsOnSimTest, ReadMemStoresNothingForABlankChannel)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        const SimRadioState before = m_sim.Radio().State();
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        test::OnModal<CLeggiMem>([](CLeggiMem* range) {
            range->FirstEdit()->SetValue(1);
            range->LastEdit()->SetValue(kLast);
            range->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1045))->click();

        CPcMemories& logic = pDlgMem->Logic();
        for (int n = 1; n <= kLast; ++n) {
            SCOPED_TRACE(n);
            const int row = logic.FindRow("Mem. 0" + std::to_string(n));
            if (n >= kFirstBlank) {
                EXPECT_LE(row, 0);
                continue;
            }
            ASSERT_GT(row, 0);
            const SimMemoryChannel held = m_sim.Radio().Channel(n);
            EXPECT_EQ(logic.RowRecord(row)[kMemVfoA], FrequencyText(held.a.frequency));
        }
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo && !s.memoryMode;
        }));
    });
}

TEST_P(BlankChannelsOnSimTest, SynchronisationDropsTheRowsOfBlankChannelsWhenAsked)
{
    RadioMemoryList file;
    file.Rows()[kFirstBlank - 1] = {"04", "Old 4", "7.000.000", "LSB", "OFF", "", "", "OFF", "NOSPLIT", "NODUP"};
    file.Rows()[kLast - 1] = {"05", "Old 5", "3.600.000", "LSB", "OFF", "", "", "OFF", "NOSPLIT", "NODUP"};
    ASSERT_TRUE(SaveRadioMemoryFile(m_folder.file("MemRTX.Dat"), file));
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        test::OnModal<CSincronizzaMem>([](CSincronizzaMem* sync) {
            sync->FirstEdit()->SetValue(1);
            sync->LastEdit()->SetValue(kLast);
            sync->Actions()->setCurrentIndex(kSyncNothing);
            sync->DeleteFromList()->setChecked(true);   // "If blank in RTX delete from database"
            sync->findChild<QPushButton*>(QStringLiteral("id1057"))->click();
        });
        qobject_cast<QPushButton*>(pDlgMemRadio->Control(1255))->click();

        // A dropped row leaves no line in the file.
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(m_folder.file("MemRTX.Dat"), bytes));
        for (int n = kFirstBlank; n <= kLast; ++n)
            EXPECT_EQ(bytes.find("\n0" + std::to_string(n) + " ~"), std::string::npos) << n;
        RadioMemoryList list;
        ASSERT_EQ(LoadRadioMemoryFile(m_folder.file("MemRTX.Dat"), list), RadioMemoryLoad::Loaded);
        for (int n = 1; n < kFirstBlank; ++n) {
            SCOPED_TRACE(n);
            const RadioMemoryRow& r = list.Rows()[std::size_t(list.FindRowOfChannel(n))];
            EXPECT_EQ(r[kRmDescription], "Mem.0" + std::to_string(n));
            EXPECT_EQ(r[kRmVfoA], FrequencyText(m_sim.Radio().Channel(n).a.frequency));
        }
        for (int n = kFirstBlank; n <= kLast; ++n)
            EXPECT_TRUE(m_sim.Radio().Channel(n).blank) << n;
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

INSTANTIATE_TEST_SUITE_P(BlankChannels, BlankChannelsOnSimTest,
                         ::testing::Values(SimBlankChannel::RefusedReadsFF, SimBlankChannel::RefusedReadsPrevious,
                                           SimBlankChannel::TakenReadsFF, SimBlankChannel::TakenReadsZero),
                         [](const auto& info) {
                             switch (info.param) {
                             case SimBlankChannel::RefusedReadsFF: return "RefusedReadingFF";
                             case SimBlankChannel::RefusedReadsPrevious: return "RefusedReadingTheChannelBefore";
                             case SimBlankChannel::TakenReadsFF: return "TakenReadingFF";
                             case SimBlankChannel::TakenReadsZero: return "TakenReadingZero";
                             }
                             return "";
                         });

} // namespace
} // namespace talvoro
