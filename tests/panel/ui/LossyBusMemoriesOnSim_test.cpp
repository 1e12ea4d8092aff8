// "Read mem." of the PC memory window and the synchronisation of the radio
// memory window in the real main window, on the simulated radio served on a
// raw pseudo-terminal whose bus loses one frame of each channel's reading:
// either the radio never hears it, or it carries it out and its answer is
// lost, so that the program sends it again and the radio carries it out
// twice. Each channel is stored as the radio holds it, with split and
// without, no VFO exchange (whose effect depends on how often it is carried
// out) goes on the bus, and "Read mem." leaves the radio's VFOs as they were.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/NumEdit.h"
#include "link/GestCommand.h"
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

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace talvoro {
namespace {

// The frames of one channel's reading, in their order.
enum class Frame {
    SelectChannel,   // 08 00 nn
    Recall,          // 0A: the channel into the VFOs
    FrequencyA,      // 03 on VFO A
    ModeA,           // 04 on VFO A
    SelectB,         // 07 01
    FrequencyB,      // 03 on VFO B
    ModeB,           // 04 on VFO B
    SelectA,         // 07 00, back on VFO A
};

enum class Loss {
    Sending,   // the radio never hears the frame
    Answer,    // the radio carries it out, its answer is lost
};

std::uint8_t Command(const SimBytes& frame) { return frame.size() > 5 ? frame[4] : 0; }
std::uint8_t Sub(const SimBytes& frame) { return frame.size() > 6 ? frame[5] : 0; }

bool IsFrame(Frame kind, const SimBytes& frame, const SimRadioState& radio)
{
    const bool onVfo = !radio.memoryMode;
    switch (kind) {
    case Frame::SelectChannel: return Command(frame) == 0x08 && frame.size() == 8;
    case Frame::Recall: return Command(frame) == 0x0A;
    case Frame::FrequencyA: return Command(frame) == 0x03 && onVfo && radio.vfo == 0;
    case Frame::ModeA: return Command(frame) == 0x04 && onVfo && radio.vfo == 0;
    case Frame::SelectB: return Command(frame) == 0x07 && frame.size() == 7 && Sub(frame) == 0x01;
    case Frame::FrequencyB: return Command(frame) == 0x03 && onVfo && radio.vfo == 1;
    case Frame::ModeB: return Command(frame) == 0x04 && onVfo && radio.vfo == 1;
    case Frame::SelectA: return Command(frame) == 0x07 && frame.size() == 7 && Sub(frame) == 0x00;
    }
    return false;
}

// The bus: once a channel is chosen (08 00 nn), the first frame of the kind
// that follows is lost, or its answer, once a channel. The rule runs on the
// server's thread; the tally is read on the test's.
class LossyBus {
public:
    LossyBus(SimRadio& radio, Frame kind, Loss loss) : m_state(std::make_shared<State>())
    {
        m_state->radio = &radio;
        m_state->kind = kind;
        m_state->loss = loss;
    }

    SimFaults Faults() const
    {
        SimFaults faults;
        auto rule = [state = m_state](const SimBytes& frame) { return state->Hear(frame); };
        (m_state->loss == Loss::Sending ? faults.lose : faults.dropAnswer) = rule;
        return faults;
    }
    int Lost() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->lost;
    }

private:
    struct State {
        std::mutex mutex;
        SimRadio* radio = nullptr;
        Frame kind{};
        Loss loss{};
        int channel = 0;
        std::set<int> done;
        int lost = 0;

        // Asked before the radio carries the frame out.
        bool Hear(const SimBytes& frame)
        {
            std::lock_guard lock(mutex);
            if (Command(frame) == 0x08 && frame.size() == 8)
                channel = (frame[6] >> 4) * 10 + (frame[6] & 0x0F);
            if (channel == 0 || done.count(channel) || !IsFrame(kind, frame, radio->State()))
                return false;
            done.insert(channel);
            ++lost;
            return true;
        }
    };
    std::shared_ptr<State> m_state;
};

struct LossCase {
    Frame frame;
    Loss loss;
};

const char* FrameName(Frame f)
{
    switch (f) {
    case Frame::SelectChannel: return "SelectChannel";
    case Frame::Recall: return "Recall";
    case Frame::FrequencyA: return "FrequencyA";
    case Frame::ModeA: return "ModeA";
    case Frame::SelectB: return "SelectB";
    case Frame::FrequencyB: return "FrequencyB";
    case Frame::ModeB: return "ModeB";
    case Frame::SelectA: return "SelectA";
    }
    return "";
}

std::string CaseName(const ::testing::TestParamInfo<LossCase>& info)
{
    return std::string(FrameName(info.param.frame)) + (info.param.loss == Loss::Sending ? "_SendingLost" : "_AnswerLost");
}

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

// Channels 1 to 3 as "Read mem." stores them, and as the synchronisation does.
const std::vector<Cells> kReadMemCells = {
    {"145.000.000", "FM", "OFF", "145.600.000", "FM", "OFF", "SPLIT"},
    {"7.050.000", "LSB", "OFF", "0", "LSB", "OFF", "NOSPLIT"},
    {"14.200.000", "USB", "ON", "21.300.000", "CW", "OFF", "SPLIT"},
};
const std::vector<Cells> kSyncCells = {
    {"145.000.000", "FM", "OFF", "145.600.000", "FM", "OFF", "SPLIT"},
    {"7.050.000", "LSB", "OFF", "7.050.000", "", "OFF", "NOSPLIT"},
    {"14.200.000", "USB", "ON", "21.300.000", "CW", "OFF", "SPLIT"},
};

class MemoriesOnSimTest : public test::MainWindowTest {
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

    // "Read mem." of channels 1 to last from the PC memory window, its question answered yes.
    void ReadMem(int last = kLast)
    {
        test::OnModal<CLeggiMem>([last](CLeggiMem* range) {
            range->FirstEdit()->SetValue(1);
            range->LastEdit()->SetValue(last);
            range->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1045))->click();
    }

    // The synchronisation of channels 1 to last ("Overwrite Database") from
    // the radio memory window.
    void Synchronize(int last = kLast)
    {
        test::OnModal<CSincronizzaMem>([last](CSincronizzaMem* sync) {
            sync->FirstEdit()->SetValue(1);
            sync->LastEdit()->SetValue(last);
            sync->Actions()->setCurrentIndex(kSyncOverwriteList);
            sync->findChild<QPushButton*>(QStringLiteral("id1057"))->click();
        });
        qobject_cast<QPushButton*>(pDlgMemRadio->Control(1255))->click();
    }

    // Each channel's row of the radio memory file, against what the radio holds.
    void ExpectSyncStoredTheChannels(const std::vector<Cells>& expected = kSyncCells) const
    {
        RadioMemoryList list;
        ASSERT_EQ(LoadRadioMemoryFile(m_folder.file("MemRTX.Dat"), list), RadioMemoryLoad::Loaded);
        for (int n = 1; n <= int(expected.size()); ++n) {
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
    }

    // The transfer put the operator's VFOs, the VFO in use and split back.
    void ExpectVfosAsBefore(const SimRadioState& before)
    {
        EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
            return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo && s.split == before.split
                && !s.memoryMode;
        }));
    }

    // Each channel as "Read mem." stored it, against what the radio holds;
    // with all false, a channel not stored is no fault.
    static void ExpectReadMemStoredTheChannels(const std::vector<Cells>& expected = kReadMemCells, bool all = true)
    {
        CPcMemories& logic = pDlgMem->Logic();
        for (int n = 1; n <= int(expected.size()); ++n) {
            SCOPED_TRACE(n);
            const int row = logic.FindRow("Mem. 0" + std::to_string(n));
            if (row <= 0) {
                if (all)
                    ADD_FAILURE() << "not stored";
                continue;
            }
            const MemoryRecord r = logic.RowRecord(row);
            EXPECT_EQ((Cells{r[kMemVfoA], r[kMemModeA], r[kMemFilterA], r[kMemVfoB], r[kMemModeB], r[kMemFilterB],
                             r[kMemSplit]}),
                      expected[std::size_t(n - 1)]);
        }
    }
};

class LossyBusMemoriesOnSimTest : public MemoriesOnSimTest, public ::testing::WithParamInterface<LossCase> {
protected:
    // A frame lost in every channel, and no exchange carried out.
    void ExpectOneLossAChannel(const LossyBus& bus)
    {
        EXPECT_EQ(bus.Lost(), kLast);
        EXPECT_EQ(m_sim.CarriedOutCount(SimBytes{0x07, 0xB0}), 0u);
    }
};

TEST_P(LossyBusMemoriesOnSimTest, ReadMemStoresEachChannelAsTheRadioHoldsIt)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        const SimRadioState before = m_sim.Radio().State();
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        const LossyBus bus(m_sim.Radio(), GetParam().frame, GetParam().loss);
        m_sim.SetFaults(bus.Faults());
        const std::size_t shown = m_prompter.shown.size() + 1;   // the question only
        ReadMem();
        m_sim.SetFaults({});

        ExpectReadMemStoredTheChannels();
        ExpectVfosAsBefore(before);
        ExpectOneLossAChannel(bus);
        EXPECT_EQ(m_prompter.shown.size(), shown);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

TEST_P(LossyBusMemoriesOnSimTest, SynchronisationStoresEachChannelAsTheRadioHoldsIt)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        const SimRadioState before = m_sim.Radio().State();
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        const LossyBus bus(m_sim.Radio(), GetParam().frame, GetParam().loss);
        m_sim.SetFaults(bus.Faults());
        const std::size_t shown = m_prompter.shown.size();
        Synchronize();
        m_sim.SetFaults({});

        ExpectSyncStoredTheChannels();
        ExpectVfosAsBefore(before);
        ExpectOneLossAChannel(bus);
        EXPECT_EQ(m_prompter.shown.size(), shown);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

// The radio, alive, ignores every sending of the choice of VFO B of channel 2:
// the engine gives the frame up, and "Read mem." stops there with its
// message, keeping channel 1 and leaving the radio's VFOs as they were.
TEST_F(MemoriesOnSimTest, AFrameGivenUpStopsReadMemWithItsMessage)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        const SimRadioState before = m_sim.Radio().State();
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        // The channel chosen last, and the sendings ignored.
        auto channel = std::make_shared<std::atomic<int>>(0);
        auto ignored = std::make_shared<std::atomic<int>>(0);
        SimFaults faults;
        faults.lose = [channel, ignored](const SimBytes& frame) {
            if (Command(frame) == 0x08 && frame.size() == 8)
                *channel = frame[6];
            if (*channel != 0x02 || Command(frame) != 0x07 || Sub(frame) != 0x01
                || *ignored == CGestCommand::kMaxSendings)
                return false;
            ++*ignored;
            return true;
        };
        m_sim.SetFaults(faults);
        ReadMem();
        m_sim.SetFaults({});

        EXPECT_EQ(*ignored, CGestCommand::kMaxSendings);
        CPcMemories& logic = pDlgMem->Logic();
        EXPECT_GT(logic.FindRow("Mem. 01"), 0);
        EXPECT_LE(logic.FindRow("Mem. 02"), 0);
        EXPECT_LE(logic.FindRow("Mem. 03"), 0);
        ASSERT_FALSE(m_prompter.shown.empty());
        EXPECT_EQ(m_prompter.shown.back().text, "The radio does not answer: the reading of the memories stopped; the "
                                                "memories read before are kept.");
        ExpectVfosAsBefore(before);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

// A bus that loses a tenth of the exchanges from the program's start (one
// frame in twenty never heard, one answer in twenty lost): "Read mem." and
// the synchronisation of channels 1 to 5 stop only when the engine gave a
// frame up (its sendings and its fence all spent, which happens to about one
// run in forty), never because a wait ran out; a transfer that ran to its end
// stored every channel as the radio holds it, one that stopped kept only
// what it read whole. Three seeds of the bus.
class TenthLostOnSimTest : public MemoriesOnSimTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TenthLostOnSimTest, ReadMemAndTheSynchronisationStopOnlyForAFrameGivenUp)
{
    constexpr int kFive = 5;
    m_app.m_ini.WriteInt("Setup", "Latency", 100);
    m_sim.Radio().SetChannel(4, Held({28'500'000, 0x01, 0x01}, {28'500'000, 0x01, 0x01}, false));
    m_sim.Radio().SetChannel(5, Held({50'100'000, 0x03, 0x01}, {50'200'000, 0x03, 0x01}, true));
    m_sim.SetSeed(GetParam());
    SimFaults faults;
    faults.losePercent = 5;
    faults.dropAnswerPercent = 5;
    m_sim.SetFaults(faults);
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        const SimRadioState before = m_sim.Radio().State();
        CGestCommand& engine = dlg.Engine();

        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        std::vector<Cells> read = kReadMemCells;
        read.push_back({"28.500.000", "USB", "OFF", "0", "LSB", "OFF", "NOSPLIT"});
        read.push_back({"50.100.000", "CW", "OFF", "50.200.000", "CW", "OFF", "SPLIT"});
        long givenUp = engine.GetGivenUpCount();
        std::size_t shown = m_prompter.shown.size() + 1;   // the question only
        ReadMem(kFive);
        const bool readAll = engine.GetGivenUpCount() == givenUp;
        ExpectReadMemStoredTheChannels(read, readAll);
        if (readAll) {
            EXPECT_EQ(m_prompter.shown.size(), shown);
        }
        ExpectVfosAsBefore(before);

        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        std::vector<Cells> synchronised = kSyncCells;
        synchronised.push_back({"28.500.000", "USB", "OFF", "28.500.000", "", "OFF", "NOSPLIT"});
        synchronised.push_back({"50.100.000", "CW", "OFF", "50.200.000", "CW", "OFF", "SPLIT"});
        givenUp = engine.GetGivenUpCount();
        shown = m_prompter.shown.size();
        Synchronize(kFive);
        if (engine.GetGivenUpCount() == givenUp) {
            ExpectSyncStoredTheChannels(synchronised);
            EXPECT_EQ(m_prompter.shown.size(), shown);
        }
        ExpectVfosAsBefore(before);
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
    EXPECT_GT(m_sim.Counts().lost, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TenthLostOnSimTest, ::testing::Values(1u, 2u, 3u));

// At 4800 baud, "Setup"/"Latency" of 20 ms and a radio that answers 200 ms
// after each request: every frame is answered, so "Read mem." stores every
// channel and no waited command runs out of time.
TEST_F(MemoriesOnSimTest, ReadMemOnARadioSlowerThanTheLatencyStoresEveryChannel)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 20);
    m_app.m_ini.WriteInt("Setup", "Baud", 4800);
    m_app.m_ini.WriteString("Setup", "Log", m_folder.file("traffic.log"));
    m_sim.SetBaud(4800);
    m_sim.SetTurnaround(200);
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        const std::size_t shown = m_prompter.shown.size() + 1;   // the question only
        ReadMem();
        ExpectReadMemStoredTheChannels();
        EXPECT_EQ(m_prompter.shown.size(), shown);
        EXPECT_EQ(m_folder.read("traffic.log").find("Timeout invio comando"), std::string::npos);
    });
}

std::vector<LossCase> AllCases()
{
    std::vector<LossCase> cases;
    for (Frame f : {Frame::SelectChannel, Frame::Recall, Frame::FrequencyA, Frame::ModeA, Frame::SelectB,
                    Frame::FrequencyB, Frame::ModeB, Frame::SelectA})
        for (Loss l : {Loss::Sending, Loss::Answer})
            cases.push_back({f, l});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Losses, LossyBusMemoriesOnSimTest, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace talvoro
