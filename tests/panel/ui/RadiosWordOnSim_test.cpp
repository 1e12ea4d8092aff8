// The real main window on the simulated radio served on a raw pseudo-terminal
// shows the radio's latest word about each state, in the radio's own order,
// and the end saves the band rows the radio holds.
#include "panel/ui/TalvoroDlg.h"

#include "common/PrivateBus.h"

#include "MainWindowRun.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "link/GestCommand.h"
#include "panel/PanelState.h"
#include "panel/RemoteCode.h"
#include "panel/Tuning.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <algorithm>

namespace talvoro {
namespace {

using namespace std::chrono_literals;

class RadiosWordOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }

    static QString Text(CTalvoroDlg& dlg, int id) { return static_cast<CMyBtnST*>(dlg.Control(id))->text(); }
    static QString Shown(CTalvoroDlg& dlg) { return dlg.m_editFrequency->text(); }

    // Right after the radio carried out the frame of this command,
    // sub-command and data, the operator's hand acts on the radio.
    void RightAfter(const SimBytes& body, std::function<void(SimRadio&)> act)
    {
        m_sim.OnceAfter([body](const SimBytes& f) { return SimBytes(f.begin() + 4, f.end() - 1) == body; },
                        std::move(act));
    }
    // Runs the window's events until the radio has heard `frames` more frames.
    bool FramesPass(std::size_t frames)
    {
        const std::size_t heard = m_sim.Counts().heard;
        return test::PumpUntil([&] { return m_sim.Counts().heard >= heard + frames; });
    }
};

// The radio's broadcast right after a setting it carried out is its later
// word: another program's mode, then the operator's mode key on the radio;
// with polling off, the operator's step, then a turn of the radio's knob.
TEST_F(RadiosWordOnSimTest, ABroadcastRightAfterASettingShows)
{
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return Text(dlg, IDC_MODE) == "USB"; }));
        RightAfter({0x06, 0x03, 0x01}, [](SimRadio& r) { r.SetMode(0x00, 0x01); });   // LSB
        EXPECT_EQ(dlg.OnRemoteCommand(kRcSetMode, 4), 0);                            // CW
        EXPECT_TRUE(test::PumpUntil([&] { return Text(dlg, IDC_MODE) == "LSB"; }));
        ASSERT_TRUE(FramesPass(6));
        EXPECT_EQ(Text(dlg, IDC_MODE), "LSB");
        EXPECT_EQ(dlg.OnRemoteCommand(kRcMode, 0), 1);

        dlg.EnablePolling(false);
        RightAfter({0x05, 0x00, 0x10, 0x25, 0x14, 0x00}, [](SimRadio& r) { r.SetFrequency(14'300'000); });
        Click(dlg, StepButtonId(1000));
        EXPECT_TRUE(test::PumpUntil([&] { return Shown(dlg) == "14.300.000"; })) << Shown(dlg).toStdString();
    });
}

// A=B and at once the attenuator on, on a radio answering in 8 ms, with the
// Polling box off: the read that A=B queued is answered during the
// attenuator's pause, and must not undo the Att button the radio confirms.
TEST_F(RadiosWordOnSimTest, TheAttenuatorOnRightAfterAEqualsBStaysLit)
{
    m_sim.SetTurnaround(8);
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        EXPECT_EQ(dlg.OnRemoteCommand(kRcEqualizeVfos, 0), 0);
        EXPECT_EQ(dlg.OnRemoteCommand(kRcSetAtt, 0), 0);   // the caller's state: off, so on
        ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.attenuator; }));
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.Engine().IsIdle(); }));
        ASSERT_TRUE(FramesPass(4));
        EXPECT_TRUE(dlg.m_state.GetState(PanelButton::Att));
        EXPECT_EQ(dlg.OnRemoteCommand(kRcAtt, 0), 1);
    });
}

// A tune while the radio is deaf long enough to count as silent: its fence
// read is answered, with the old frequency, once the radio hears again, and
// the engine then sends the tune anew. The registered programs are told the
// new frequency, never the old one after it.
TEST_F(RadiosWordOnSimTest, ADeafSpellDuringATuneNeverShowsTheOldFrequencyAgain)
{
    ASSERT_FALSE(test::PrivateBus::Address().empty());
    test::StateListener listener;
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(RegisterListener(listener, "client"));

        SimFaults deaf;
        deaf.silent = true;
        m_sim.SetFaults(deaf);
        Click(dlg, StepButtonId(10000));
        // Sent four times, then the fence read four times.
        ASSERT_TRUE(FramesPass(2 * CGestCommand::kMaxSendings));
        m_sim.SetFaults(SimFaults{});
        ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 14'260'000u; }));
        ASSERT_TRUE(FramesPass(6));
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(kRcFrequency, 14'260'000); }));
        EXPECT_EQ(Shown(dlg), "14.260.000");
        QDBusConnection::disconnectFromBus("client");
    });
    std::vector<int> told;
    for (const auto& [code, value] : listener.received)
        if (code == kRcFrequency)
            told.push_back(value);
    const auto tuned = std::find(told.begin(), told.end(), 14'260'000);
    ASSERT_NE(tuned, told.end());
    EXPECT_EQ(std::find(tuned, told.end(), 14'250'000), told.end());
}

// The end saves the frequency the radio last acknowledged in each band: a
// step and another program's tune to another band while the radio is deaf,
// and a frequency the radio refuses, which the panel reads again.
TEST_F(RadiosWordOnSimTest, TheEndSavesTheBandRowsTheRadioHolds)
{
    struct Case {
        const char* name;
        std::function<void(CTalvoroDlg&)> act;
        const char* key;   // the row of the frequency the radio never took
        int saved;
    };
    const Case cases[] = {
        {"a step while the radio is deaf", [](CTalvoroDlg& dlg) { Click(dlg, StepButtonId(-10000)); }, "20_freq",
         14'250'000},
        {"another program's tune to 40 m while the radio is deaf",
         [](CTalvoroDlg& dlg) { EXPECT_EQ(dlg.OnRemoteCommand(kRcSetFrequency, 7'123'000), 0); }, "40_freq",
         7'050'000},
        {"a frequency the radio refuses",
         [this](CTalvoroDlg& dlg) {
             m_sim.SetFaults(SimFaults{});
             m_sim.Radio().SetBandEdges(30'000, 60'000'000);
             EXPECT_EQ(dlg.OnRemoteCommand(kRcSetFrequency, 145'500'000), 0);
             EXPECT_TRUE(test::PumpUntil([&] { return Shown(dlg) == "14.250.000"; })) << Shown(dlg).toStdString();
         },
         "2_freq", 144'300'000},
    };
    for (const Case& c : cases) {
        SimFaults deaf;
        deaf.silent = true;
        RunOnVfoA([&](CTalvoroDlg& dlg) {
            m_sim.SetFaults(deaf);
            c.act(dlg);
        });
        m_sim.SetFaults(SimFaults{});
        EXPECT_EQ(m_app.m_ini.GetInt("Banda", c.key, -1), c.saved) << c.name;
        EXPECT_EQ(m_app.m_ini.GetInt("Banda", "20_freq", -1), 14'250'000) << c.name;
    }
}

} // namespace
} // namespace talvoro
