// "Read mem." of the PC memory window and the synchronisation of the radio
// memory window in the real main window, on the simulated radio served on a
// raw pseudo-terminal whose bus loses one frame around each VFO exchange, as
// a collision does: every channel is stored as the radio holds it, each
// exchange the program makes reaches the radio once, and the radio's VFOs
// do not end swapped.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/NumEdit.h"
#include "memories/MemorySync.h"
#include "memories/PcMemories.h"
#include "memories/RadioMemoryFile.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/LeggiMem.h"
#include "memories/ui/SincronizzaMem.h"

#include "MainWindowRun.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvoro {
namespace {

const SimBytes kExchange = {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD};

std::uint8_t Command(const SimBytes& frame) { return frame.size() > 5 ? frame[4] : 0; }

// Which frames the bus loses (the first sending of each).
enum class Loss {
    Recall,          // the channel's recall into the VFOs (0A), the setting before the first exchange
    ReadsBefore,     // the reads before each exchange: the second of each pair of mode reads, and the
                     // offset read (right before the first exchange of "Read mem.")
    Exchange,        // the exchange itself
    RightAfter,      // the frame heard right after each exchange the radio acted on
};

// The frames the radio hears, lost by a rule, and what it acted on. The rule
// runs on the server's thread; the tallies are read on the test's.
class LossyBus {
public:
    explicit LossyBus(Loss loss) : m_state(std::make_shared<State>()) { m_state->loss = loss; }

    SimFaults Faults() const
    {
        SimFaults faults;
        faults.lose = [state = m_state](const SimBytes& frame) { return state->Hear(frame); };
        return faults;
    }
    int ExchangesActedOn() const { return Read(&State::exchanges); }
    int Lost() const { return Read(&State::lost); }

private:
    struct State {
        std::mutex mutex;
        Loss loss{};
        SimBytes previous;
        bool previousLost = false;
        int exchanges = 0;
        int lost = 0;

        bool Hear(const SimBytes& frame)
        {
            std::lock_guard lock(mutex);
            const bool again = frame == previous;
            const bool firstSending = !(again && previousLost);
            const bool afterExchange = previous == kExchange && !previousLost;
            bool lose = false;
            switch (loss) {
            case Loss::Recall: lose = firstSending && Command(frame) == 0x0A; break;
            case Loss::ReadsBefore:
                lose = firstSending && (Command(frame) == 0x0C || (again && Command(frame) == 0x04));
                break;
            case Loss::Exchange: lose = firstSending && frame == kExchange; break;
            case Loss::RightAfter: lose = afterExchange && frame != kExchange; break;
            }
            if (lose)
                ++lost;
            else if (frame == kExchange)
                ++exchanges;
            previous = frame;
            previousLost = lose;
            return lose;
        }
    };
    int Read(int State::*field) const
    {
        std::lock_guard lock(m_state->mutex);
        return (*m_state).*field;
    }
    std::shared_ptr<State> m_state;
};

struct LossCase {
    const char* name;
    Loss loss;
};

SimMemoryChannel Held(SimVfo a, SimVfo b, bool split)
{
    return SimMemoryChannel{.blank = false, .a = a, .b = b, .split = split};
}

// Channels 1 to 3: split FM, then one without split, then split across bands
// with a narrow filter on VFO A.
const std::vector<SimMemoryChannel> kChannels = {
    Held({145'000'000, 0x05, 0x01}, {145'600'000, 0x05, 0x01}, true),
    Held({7'050'000, 0x00, 0x01}, {7'050'000, 0x00, 0x01}, false),
    Held({14'200'000, 0x01, 0x02}, {21'300'000, 0x03, 0x01}, true),
};
constexpr int kLast = 3;

// VFO-A, its mode and filter, VFO-B, its mode and filter, split.
using Cells = std::vector<std::string>;

class LossyBusMemoriesOnSimTest : public test::MainWindowTest, public ::testing::WithParamInterface<LossCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        // A fixed reply wait, long beside the radio's turnaround, so that
        // only a lost frame is sent again, however loaded the machine; the
        // transfers' waits (ten of it) leave room for a frame sent twice.
        m_app.m_ini.WriteInt("Setup", "Latency", 300);
        SimRadio& radio = m_sim.Radio();
        for (int n = 1; n <= SimRadio::kChannels; ++n)
            radio.SetChannel(n, SimMemoryChannel{});
        for (int n = 1; n <= kLast; ++n)
            radio.SetChannel(n, kChannels[std::size_t(n - 1)]);
    }

    // The main window once it shows the radio's frequency, on VFO A.
    void RunOnVfoA(const std::function<void(CTalvoroDlg&)>& act)
    {
        RunWindow([&](CTalvoroDlg& dlg) {
            ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
            dlg.SelectVfoA();
            ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 0; }));
            act(dlg);
        });
    }

    // Each exchange acted on once, as the program made it (two a channel),
    // and the rule lost at least a frame a channel.
    void ExpectEachExchangeOnce(const LossyBus& bus)
    {
        EXPECT_EQ(bus.ExchangesActedOn(), 2 * kLast);
        EXPECT_GE(bus.Lost(), kLast);
    }
};

TEST_P(LossyBusMemoriesOnSimTest, ReadMemStoresEachChannelAsTheRadioHoldsIt)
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
        const LossyBus bus(GetParam().loss);
        m_sim.SetFaults(bus.Faults());
        static_cast<QPushButton*>(pDlgMem->Control(1045))->click();
        m_sim.SetFaults({});

        const std::vector<Cells> expected = {
            {"145.000.000", "FM", "OFF", "145.600.000", "FM", "OFF", "SPLIT"},
            {"7.050.000", "LSB", "OFF", "0", "LSB", "OFF", "NOSPLIT"},
            {"14.200.000", "USB", "ON", "21.300.000", "CW", "OFF", "SPLIT"},
        };
        CPcMemories& logic = pDlgMem->Logic();
        for (int n = 1; n <= kLast; ++n) {
            SCOPED_TRACE(n);
            const int row = logic.FindRow("Mem. 0" + std::to_string(n));
            if (row <= 0) {
                ADD_FAILURE() << "not stored";
                continue;
            }
            const MemoryRecord r = logic.RowRecord(row);
            EXPECT_EQ((Cells{r[kMemVfoA], r[kMemModeA], r[kMemFilterA], r[kMemVfoB], r[kMemModeB], r[kMemFilterB],
                             r[kMemSplit]}),
                      expected[std::size_t(n - 1)]);
        }
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo && s.split == before.split
                && !s.memoryMode;
        }));
        ExpectEachExchangeOnce(bus);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

TEST_P(LossyBusMemoriesOnSimTest, SynchronisationStoresEachChannelAsTheRadioHoldsIt)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        test::OnModal<CSincronizzaMem>([](CSincronizzaMem* sync) {
            sync->FirstEdit()->SetValue(1);
            sync->LastEdit()->SetValue(kLast);
            sync->Actions()->setCurrentIndex(kSyncOverwriteList);
            sync->findChild<QPushButton*>(QStringLiteral("id1057"))->click();
        });
        const LossyBus bus(GetParam().loss);
        m_sim.SetFaults(bus.Faults());
        qobject_cast<QPushButton*>(pDlgMemRadio->Control(1255))->click();
        m_sim.SetFaults({});

        const std::vector<Cells> expected = {
            {"145.000.000", "FM", "OFF", "145.600.000", "FM", "OFF", "SPLIT"},
            {"7.050.000", "LSB", "OFF", "7.050.000", "", "OFF", "NOSPLIT"},
            {"14.200.000", "USB", "ON", "21.300.000", "CW", "OFF", "SPLIT"},
        };
        RadioMemoryList list;
        ASSERT_EQ(LoadRadioMemoryFile(m_folder.file("MemRTX.Dat"), list), RadioMemoryLoad::Loaded);
        for (int n = 1; n <= kLast; ++n) {
            SCOPED_TRACE(n);
            const int row = list.FindRowOfChannel(n);
            if (row < 0) {
                ADD_FAILURE() << "no row";
                continue;
            }
            const RadioMemoryRow& r = list.Rows()[std::size_t(row)];
            EXPECT_EQ((Cells{r[kRmVfoA], r[kRmModeA], r[kRmFilterA], r[kRmVfoB], r[kRmModeB], r[kRmFilterB],
                             r[kRmSplit]}),
                      expected[std::size_t(n - 1)]);
        }
        // The VFOs hold the last channel read, each on its own VFO.
        EXPECT_TRUE(RadioHas([](const SimRadioState& s) {
            return s.vfoA == kChannels[kLast - 1].a && s.vfoB == kChannels[kLast - 1].b && !s.memoryMode;
        }));
        ExpectEachExchangeOnce(bus);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Losses, LossyBusMemoriesOnSimTest,
                         ::testing::Values(LossCase{"RecallBeforeTheExchanges", Loss::Recall},
                                           LossCase{"ReadsBeforeEachExchange", Loss::ReadsBefore},
                                           LossCase{"EachExchange", Loss::Exchange},
                                           LossCase{"FrameRightAfterEachExchange", Loss::RightAfter}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace talvoro
