// The memory writes of the synchronisation ("Overwrite RTX"), of "Write mem."
// and of the radio memory window's Save, in the real main window on the
// simulated radio served on a raw pseudo-terminal, when the radio does not
// acknowledge the setting up of channel 4: it refuses a frequency beyond its
// own range (433.500.000 on a radio that ends at 199.999.999), or the bus
// loses every sending of the frequency (05), which the engine then gives up.
// The channel keeps what it held, the operator is told which channel and
// why, and the transfer goes on (refused) or stops (unanswered).
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "link/GestCommand.h"
#include "memories/MemorySync.h"
#include "memories/RadioMemoryFile.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/SincronizzaMem.h"
#include "platform/Files.h"

#include "MainWindowRun.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <string>

namespace talvoro {
namespace {

enum class Path { Sync, WriteMem, Save };
enum class Fault { Refused, GivenUp };

struct WriteCase {
    Path path;
    Fault fault;
    const char* stopMessage;   // when the setting up goes unanswered
};

const WriteCase kCases[] = {
    {Path::Sync, Fault::Refused, nullptr},
    {Path::Sync, Fault::GivenUp,
     "The radio does not answer: memory 04 was not written, the synchronization stopped and the memories file was "
     "left as it was."},
    {Path::WriteMem, Fault::Refused, nullptr},
    {Path::WriteMem, Fault::GivenUp,
     "The radio does not answer: memory 04 was not written and the writing of the memories stopped."},
    {Path::Save, Fault::Refused, nullptr},
    {Path::Save, Fault::GivenUp, "The radio does not answer: memory 04 was not written in the radio."},
};

std::string CaseName(const ::testing::TestParamInfo<WriteCase>& info)
{
    const char* paths[] = {"Sync", "WriteMem", "Save"};
    return std::string(paths[int(info.param.path)]) + (info.param.fault == Fault::Refused ? "_Refused" : "_GivenUp");
}

constexpr std::uint32_t kRadioTop = 199'999'999;
constexpr std::uint32_t kBeyondTheRadio = 433'500'000;
constexpr std::uint32_t kLostFrequency = 10'100'000;
// Every sending of this frequency is lost: FE FE 58 E0 05 <10.100.000> FD.
const SimBytes kLostTune = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x00, 0x10, 0x10, 0x00, 0xFD};

SimMemoryChannel Held(std::uint32_t hz, std::uint8_t mode)
{
    return SimMemoryChannel{.blank = false, .a = {hz, mode, 0x01}, .b = {hz, mode, 0x01}, .split = false};
}

// Channel 4 is blank, so that a write of whatever the VFO holds shows, and 5
// holds 21.000.000 USB; the program's memory of 4 is on kBeyondTheRadio or
// kLostFrequency, its memory of 5 on 145.500.000.
const SimMemoryChannel kFour{};
const SimMemoryChannel kFive = Held(21'000'000, 0x01);

class MemoryWritesOnSimTest : public test::MainWindowTest, public ::testing::WithParamInterface<WriteCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        SimRadio& radio = m_sim.Radio();
        radio.SetBandEdges(30'000, kRadioTop);
        radio.SetChannel(4, kFour);
        radio.SetChannel(5, kFive);
    }

    std::uint32_t FourHz() const { return GetParam().fault == Fault::Refused ? kBeyondTheRadio : kLostFrequency; }
    std::string RadioFile() const { return m_folder.file("MemRTX.Dat"); }

    // The bus of the case: every sending of kLostTune lost, counted.
    void LoseTheTune()
    {
        SimFaults faults;
        faults.lose = [lost = m_lost](const SimBytes& frame) {
            if (frame != kLostTune)
                return false;
            ++*lost;
            return true;
        };
        m_sim.SetFaults(faults);
    }

    // The files the windows load as they start: the radio memory file's rows
    // and the PC memories of channels 4 and 5.
    void WriteFiles()
    {
        RadioMemoryList list;
        list.Rows()[3] = {"04", "Four", FrequencyText(FourHz()), "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""};
        list.Rows()[4] = {"05", "Five", "145.500.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""};
        ASSERT_TRUE(SaveRadioMemoryFile(RadioFile(), list));
        std::ofstream(m_folder.file("MemPC.Dat"), std::ios::binary) << Memory("Mem. 04", FrequencyText(FourHz()))
                                                                     << Memory("Mem. 05", "145.500.000");
    }
    static std::string Memory(const std::string& name, const std::string& vfoA)
    {
        return name + " ~ " + vfoA + " ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ NODUP ~ DEF ~ OFF ~ OFF ~ OFF ~ OFF ~ "
                                     "OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";
    }

    void Synchronize()
    {
        ASSERT_TRUE(ReadWholeFile(RadioFile(), m_fileBefore));
        test::OnModal<CSincronizzaMem>([](CSincronizzaMem* sync) {
            sync->FirstEdit()->SetValue(4);
            sync->LastEdit()->SetValue(5);
            sync->Actions()->setCurrentIndex(kSyncOverwriteRadio);
            sync->findChild<QPushButton*>(QStringLiteral("id1057"))->click();
        });
        qobject_cast<QPushButton*>(pDlgMemRadio->Control(1255))->click();
    }

    void WriteMem()
    {
        m_prompter.answers = {IDYES};
        static_cast<QPushButton*>(pDlgMem->Control(1046))->click();
    }

    // Channel 4 edited in the radio memory window and saved in memory mode.
    void Save()
    {
        auto* channels = qobject_cast<QComboBox*>(pDlgMemRadio->Control(1287));
        channels->setCurrentIndex(3);
        emit channels->activated(3);
        qobject_cast<QLineEdit*>(pDlgMemRadio->Control(1075))->setText(QStringLiteral("Four"));
        qobject_cast<CNumEdit*>(pDlgMemRadio->Control(1076))->SetValue(FourHz());
        qobject_cast<QComboBox*>(pDlgMemRadio->Control(1077))->setCurrentIndex(5);   // FM
        qobject_cast<CButtonST*>(pDlgMemRadio->Control(1113))->setChecked(true);
        qobject_cast<QPushButton*>(pDlgMemRadio->Control(1042))->click();
    }

    std::shared_ptr<std::atomic<int>> m_lost = std::make_shared<std::atomic<int>>(0);
    std::string m_fileBefore;
};

TEST_P(MemoryWritesOnSimTest, AChannelWhoseSettingUpIsNotAcknowledgedKeepsWhatItHeld)
{
    const WriteCase& c = GetParam();
    WriteFiles();
    ASSERT_FALSE(HasFatalFailure());
    if (c.fault == Fault::GivenUp)
        LoseTheTune();
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        const SimRadioState before = m_sim.Radio().State();
        if (c.path == Path::WriteMem) {
            dlg.ShowPcMemories(1);
            ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        } else {
            dlg.ShowRadioMemories(1);
            ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        }
        const std::size_t shown = m_prompter.shown.size();
        switch (c.path) {
        case Path::Sync: Synchronize(); break;
        case Path::WriteMem: WriteMem(); break;
        case Path::Save: Save(); break;
        }
        ASSERT_FALSE(HasFatalFailure());
        // Whatever was queued has reached the radio.
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.Engine().IsIdle(); }));

        EXPECT_EQ(m_sim.Radio().Channel(4), kFour);
        ASSERT_GT(m_prompter.shown.size(), shown);
        if (c.fault == Fault::Refused) {
            EXPECT_EQ(m_prompter.shown.back().text, "The radio refused a setting, so these memories were not written "
                                                    "in the radio and keep what they held there: 04");
            if (c.path != Path::Save) {   // the transfer went on with channel 5
                EXPECT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(5).a.frequency == 145'500'000; }));
            }
        } else {
            EXPECT_GE(*m_lost, CGestCommand::kMaxSendings);
            EXPECT_EQ(m_prompter.shown.back().text, c.stopMessage);
            EXPECT_EQ(m_sim.Radio().Channel(5), kFive);   // stopped at channel 4
        }
        if (c.path == Path::Sync) {
            std::string after;
            ASSERT_TRUE(ReadWholeFile(RadioFile(), after));
            if (c.fault == Fault::GivenUp)
                EXPECT_EQ(after, m_fileBefore);
            else
                EXPECT_NE(after.find("04 ~ Four ~ 433.500.000 ~ FM"), std::string::npos);
        }
        if (c.path == Path::Save) {
            // The file took the row at once, before the radio was asked.
            RadioMemoryList file;
            ASSERT_EQ(LoadRadioMemoryFile(RadioFile(), file), RadioMemoryLoad::Loaded);
            EXPECT_EQ(file.Rows()[3][kRmVfoA], FrequencyText(FourHz()));
        } else {
            // The transfers put the operator's VFOs back.
            EXPECT_TRUE(RadioHas([&](const SimRadioState& s) {
                return s.vfoA == before.vfoA && s.vfoB == before.vfoB && s.vfo == before.vfo
                    && s.split == before.split && !s.memoryMode;
            }));
        }
        EXPECT_EQ(dlg.m_state.m_bMemoryTransfer, 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Writes, MemoryWritesOnSimTest, ::testing::ValuesIn(kCases), CaseName);

// A Save into channel 12 in memory mode: the frames go out in the order the
// Save queued them, so the state reads that follow the setting up of the VFOs
// go before the choice of the channel and report the VFO, not the channel.
class SaveOrderOnSimTest : public test::MainWindowTest {};

TEST_F(SaveOrderOnSimTest, TheStateReadsGoBeforeTheChannelIsChosen)
{
    UseSimPty();
    RadioMemoryList list;
    list.Rows()[11] = {"12", "Twelve", "145.500.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""};
    ASSERT_TRUE(SaveRadioMemoryFile(m_folder.file("MemRTX.Dat"), list));
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowRadioMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMemRadio->isVisible(); }));
        auto* channels = qobject_cast<QComboBox*>(pDlgMemRadio->Control(1287));
        channels->setCurrentIndex(11);
        emit channels->activated(11);
        qobject_cast<CNumEdit*>(pDlgMemRadio->Control(1076))->SetValue(145'500'000);
        qobject_cast<QComboBox*>(pDlgMemRadio->Control(1077))->setCurrentIndex(5);   // FM
        qobject_cast<CButtonST*>(pDlgMemRadio->Control(1113))->setChecked(true);
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.Engine().IsIdle(); }));
        m_sim.ClearReceived();
        qobject_cast<QPushButton*>(pDlgMemRadio->Control(1042))->click();
        ASSERT_TRUE(test::PumpUntil([&] { return m_sim.Radio().Channel(12).a.frequency == 145'500'000; }));

        const SimBytes select = {0xFE, 0xFE, 0x58, 0xE0, 0x08, 0x00, 0x12, 0xFD};
        const auto frames = m_sim.ReceivedFrames();
        const auto chosen = std::find_if(frames.begin(), frames.end(),
                                         [&](const SimReceivedFrame& f) { return f.bytes == select; });
        ASSERT_NE(chosen, frames.end());
        // The split, the last setting of the VFOs, then the reads, then the channel.
        const auto split = std::find_if(frames.begin(), chosen,
                                        [](const SimReceivedFrame& f) { return f.bytes.size() == 7 && f.bytes[4] == 0x0F; });
        ASSERT_NE(split, chosen);
        EXPECT_NE(std::find_if(split, chosen, [](const SimReceivedFrame& f) {
                      return f.bytes.size() == 6 && f.bytes[4] == 0x03;
                  }),
                  chosen);
    });
}

} // namespace
} // namespace talvoro
