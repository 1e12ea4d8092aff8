// What the real main window shows on the simulated radio served on a raw
// pseudo-terminal: after the radio is lost, after a command the link refuses,
// while a software scan runs, and for the S-meter the remote codes show.
#include "panel/ui/TalvoroDlg.h"

#include "common/PrivateBus.h"
#include "common/StateListener.h"

#include "MainWindowRun.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/ProgressDlg.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "integration/CopyData.h"
#include "integration/ui/RemoteBus.h"
#include "link/FrameQueue.h"
#include "memories/RadioTransfer.h"
#include "memories/ui/MemoryRadioLink.h"
#include "core/CellText.h"
#include "panel/RemoteCode.h"
#include "panel/Tuning.h"
#include "scanning/ui/ScanSoft.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace talvoro {
namespace {

constexpr int kSoftScannerTab = 3;
constexpr int kStepUp1kHz = 1214;

class PanelShowsOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }

    static QString Text(CTalvoroDlg& dlg, int id) { return static_cast<CMyBtnST*>(dlg.Control(id))->text(); }

    // The band button and the scale agree with the frequency the display
    // shows, or keeps behind "OFF LINE" (0 while a read waits for its answer:
    // no band, and no frequency for the scale to mark).
    static void ExpectBandOfShownFrequency(CTalvoroDlg& dlg)
    {
        const std::int64_t hz = dlg.m_state.GetFrequency();
        const int band = dlg.m_bands.FindBand(hz);
        EXPECT_EQ(dlg.m_state.m_nBand, band) << hz;
        EXPECT_EQ(Text(dlg, IDC_BAND_BUTTON), band < 0 ? "General" : kBandMenuItems[band]) << hz;
        if (hz <= 0)
            return;
        ASSERT_NE(dlg.m_pScaleSlider, nullptr);
        EXPECT_EQ(dlg.m_pScaleSlider, band < 0 ? dlg.m_sliderGeneral : dlg.m_sliderBand);
        EXPECT_LE(dlg.m_pScaleSlider->minimum(), hz);
        EXPECT_GE(dlg.m_pScaleSlider->maximum(), hz);
        EXPECT_EQ(dlg.m_pScaleSlider->value(), hz);
    }

    // Runs act once, as soon as a transfer's progress window passed channel.
    static void AtChannel(QTimer& timer, int channel, std::function<void()> act)
    {
        QObject::connect(&timer, &QTimer::timeout, [&timer, channel, act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<CProgressDlg*>(w);
                    progress && progress->isVisible() && progress->Bar()->value() >= channel) {
                    timer.stop();
                    act();
                    return;
                }
        });
        timer.start(1);
    }
};

// The port's device goes away while the radio's channels are read: the panel
// says "OFF LINE" and keeps saying it, whatever is asked of it, until Sync
// finds the radio again.
TEST_F(PanelShowsOnSimTest, ARadioLostMidReadStaysOffLineUntilSyncFindsItAgain)
{
    SimMemoryChannel channel;
    channel.blank = false;
    for (int n = 1; n <= 30; ++n) {
        channel.a = {145'000'000u + 25'000u * std::uint32_t(n), 0x05, 0x01};
        channel.b = channel.a;
        m_sim.Radio().SetChannel(n, channel);
    }
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ASSERT_TRUE(test::PumpUntil([&] { return Text(dlg, IDC_MODE) == "USB"; }));
        dlg.SelectVfoA();
        CMemoryRadioLink link(&dlg);
        QTimer lose;
        AtChannel(lose, 3, [&] { m_sim.HangUp(); });
        const TransferEnd end = ReadChannelsFromRadio(link, CMemoryRadioLink::Snapshots(), {.first = 1, .last = 30},
                                                      "PC", [](const MemoryRecord&) {});
        ASSERT_EQ(end, TransferEnd::NoAnswer);
        EXPECT_TRUE(std::any_of(m_prompter.shown.begin(), m_prompter.shown.end(),
                                [](const auto& box) { return box.text == "The serial port COM:7 does not work."; }));
        EXPECT_EQ(dlg.m_editFrequency->text(), "OFF LINE");
        ExpectBandOfShownFrequency(dlg);

        // Another program's tune, the operator's step, band, mode and
        // attenuator: nothing reaches the radio, and nothing shows.
        const QString mode = Text(dlg, IDC_MODE);
        const int band = dlg.m_state.m_nBand;
        EXPECT_EQ(dlg.OnRemoteCommand(kRcSetFrequency, 7'050'000), -1);
        EXPECT_EQ(dlg.OnRemoteCommand(kRcFrequency, 0), 0);
        EXPECT_EQ(dlg.OnRemoteCommand(kRcSetMode, 4), -1);
        Click(dlg, kStepUp1kHz);
        dlg.SelectBand(2, 0);
        dlg.SetMode(3);
        Click(dlg, IDC_ATT);
        EXPECT_EQ(dlg.m_editFrequency->text(), "OFF LINE");
        EXPECT_EQ(dlg.m_state.m_nBand, band);
        EXPECT_EQ(Text(dlg, IDC_MODE), mode);
        EXPECT_FALSE(dlg.m_state.GetState(PanelButton::Att));
        ExpectBandOfShownFrequency(dlg);

        // The radio back on its port: Sync shows what it holds.
        ASSERT_TRUE(m_sim.Reopen());
        m_app.m_profile.WriteProfileString("Ports", "COM7", m_sim.SlavePath());
        Click(dlg, IDC_SYNC);
        const SimRadioState r = m_sim.Radio().State();
        const std::uint32_t radioHz =
            r.memoryMode ? r.memoryWork.frequency : (r.vfo == 0 ? r.vfoA : r.vfoB).frequency;
        EXPECT_TRUE(test::PumpUntil(
            [&] { return dlg.m_editFrequency->text() == QString::fromStdString(FrequencyText(radioHz)); }));
        EXPECT_EQ(dlg.m_state.m_bOffLine, 0);
        ExpectBandOfShownFrequency(dlg);
    });
}

// Another program's frames wait in a queue of 1000: a code whose frame that
// full queue would refuse answers -1 and leaves the panel, and the state the
// registered programs are told, as they were.
TEST_F(PanelShowsOnSimTest, ACodeTheFullQueueRefusesChangesNothingOnThePanel)
{
    ASSERT_FALSE(test::PrivateBus::Address().empty());
    test::StateListener listener;
    RunWindow([&](CTalvoroDlg& dlg) {
        auto* bus = qobject_cast<CRemoteBus*>(QDBusConnection::sessionBus().objectRegisteredAt(kRemotePath));
        ASSERT_NE(bus, nullptr);
        ASSERT_TRUE(RegisterListener(listener, "client"));
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ASSERT_TRUE(test::PumpUntil([&] { return Text(dlg, IDC_MODE) == "USB"; }));
        ExpectBandOfShownFrequency(dlg);

        SimFaults silent;
        silent.silent = true;
        m_sim.SetFaults(silent);
        // A frame the silent radio's engine gives up frees a slot: each code
        // runs right after the queue is filled up again.
        const auto onFullQueue = [&](int code, int value) {
            int bodies = 0;
            while (bodies < 1200 && bus->CopyData(kCopyDataCommand, "0F00"))
                ++bodies;
            return bus->Command(code, value);
        };
        EXPECT_EQ(onFullQueue(kRcSetFrequency, 7'070'000), -1);
        EXPECT_EQ(dlg.m_editFrequency->text(), "14.250.000");
        EXPECT_EQ(bus->Command(kRcFrequency, 0), 14'250'000);
        ExpectBandOfShownFrequency(dlg);
        EXPECT_EQ(onFullQueue(kRcSetMode, 6), -1);
        EXPECT_EQ(Text(dlg, IDC_MODE), "USB");
        EXPECT_EQ(onFullQueue(kRcSetAtt, 0), -1);
        EXPECT_FALSE(dlg.m_state.GetState(PanelButton::Att));

        // The radio answers again: the readings it gives are told, and
        // nothing of the refused codes came before them.
        m_sim.SetFaults(SimFaults{});
        ASSERT_TRUE(test::PumpUntil([&] {
            return std::any_of(listener.received.begin(), listener.received.end(),
                               [](const auto& r) { return r.first == kRcSMeter; });
        }));
        EXPECT_FALSE(listener.Has(kRcFrequency, 7'070'000));
        EXPECT_FALSE(listener.Has(kRcMode, 6));
        EXPECT_FALSE(listener.Has(kRcAtt, 1));
        QDBusConnection::disconnectFromBus("client");
    });
}

// The software scan sets its mode and tunes its range: the Mode button, the
// band button and the scale show them as it goes, not only once it stops.
TEST_F(PanelShowsOnSimTest, TheSoftwareScansModeBandAndRangeShowWhileItRuns)
{
    SimRadioState radio = m_sim.Radio().State();
    radio.vfoA = {3'700'000, 0x00, 0x01};   // LSB on 80 m
    m_sim.Radio().SetState(radio);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "3.700.000"; }));
        ASSERT_TRUE(test::PumpUntil([&] { return Text(dlg, IDC_MODE) == "LSB"; }));
        EXPECT_EQ(Text(dlg, IDC_BAND_BUTTON), "80 mt 3.5MHz");
        dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
        ASSERT_TRUE(test::PumpUntil([] { return pScanSoft->isVisible(); }));
        const auto get = [](int id) { return pScanSoft->Control(id); };
        static_cast<CNumEdit*>(get(IDC_SOFT_START))->SetValue(14'000'000);
        static_cast<CNumEdit*>(get(IDC_SOFT_END))->SetValue(14'020'000);
        static_cast<QComboBox*>(get(IDC_SOFT_STEP))->setCurrentIndex(3);   // 5 KHz
        static_cast<QComboBox*>(get(IDC_SOFT_MODE))->setCurrentText("FM");
        static_cast<CNumEdit*>(get(IDC_SOFT_PAUSE))->SetValue(300);
        static_cast<CNumEdit*>(get(IDC_SOFT_PAUSE1))->SetValue(-1);   // the squelch is not looked at

        // Seen from inside the scan: the last look while its second step
        // shows (its dwell), taken until the third step shows.
        QString modeShown, bandShown;
        int start = 0, end = 0, thumb = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pScanSoft->IsScanning())
                return;
            if (dlg.m_editFrequency->text() == "14.005.000") {
                modeShown = Text(dlg, IDC_MODE);
                bandShown = Text(dlg, IDC_BAND_BUTTON);
                start = dlg.m_pScaleSlider->minimum();
                end = dlg.m_pScaleSlider->maximum();
                thumb = dlg.m_pScaleSlider->value();
            } else if (dlg.m_editFrequency->text() == "14.010.000") {
                watch.stop();
                static_cast<QPushButton*>(get(IDC_SOFT_SCANNING))->click();
            }
        });
        watch.start(1);
        static_cast<QPushButton*>(get(IDC_SOFT_SCANNING))->click();
        watch.stop();
        EXPECT_FALSE(pScanSoft->IsScanning());
        EXPECT_EQ(modeShown, "FM");
        EXPECT_EQ(bandShown, "20 mt 14MHz");
        EXPECT_EQ(start, 14'000'000);
        EXPECT_EQ(end, 14'020'000);
        EXPECT_EQ(thumb, 14'005'000);
        EXPECT_EQ(m_sim.Radio().State().vfoA.mode, 0x05);
    });
}

// With a floor of -200 ("S-Meter"/"Inferiore", which the configuration
// takes) the radio's own readings lie above 299: code 91 shows what they can
// give, as far as 32 bits go.
TEST_F(PanelShowsOnSimTest, CodeNinetyOneShowsWhatTheRadiosOwnReadingsGive)
{
    m_app.m_ini.WriteInt("S-Meter", "Inferiore", -200);
    m_app.m_ini.WriteInt("S-Meter", "Divisore", 1);
    m_sim.Radio().SetSMeter(205);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.m_nSMeter == 405; }));
        EXPECT_EQ(dlg.m_state.m_strSMeterText, "S 9+3960");
        // Each checked before any message runs, so no reading comes between.
        const std::pair<int, const char*> shown[] = {
            {300, "S 9+2910"}, {350, "S 9+3410"}, {499, "S 9+4900"}, {INT_MAX, "S 9+21474836380"}, {-INT_MAX, "S -2147483647"}};
        for (const auto& [units, text] : shown) {
            EXPECT_EQ(dlg.OnRemoteCommand(kRcShowSMeter, units), 0);
            EXPECT_EQ(dlg.m_state.m_strSMeterText, text) << units;
        }
        EXPECT_EQ(dlg.OnRemoteCommand(kRcShowSMeter, INT_MIN), 0);
        EXPECT_EQ(dlg.m_state.m_strSMeterText, "S -2147483647");
    });
}

} // namespace
} // namespace talvoro
