// The schedules page in the real main window on the simulated radio served
// on a raw pseudo-terminal: the minute check of the one-second tick, the
// countdown and the retuning, and the printed list of the utility page.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/NumEdit.h"
#include "panel/PanelLifecycle.h"
#include "panel/ui/Utility.h"
#include "scanning/SkedsModel.h"
#include "scanning/ui/AttivaSkeds.h"
#include "scanning/ui/Skeds.h"

#include "MainWindowRun.h"

#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace talvoro {
namespace {

// 2026-07-04 12:30:20 UTC; local time is UTC here.
constexpr std::time_t kStart = 1783168220;

class StepClock : public WallClock {
public:
    std::time_t Now() const override { return now.load(); }
    std::tm Local(std::time_t t) const override { return Utc(t); }
    std::atomic<std::time_t> now{kStart};
};

class SkedsOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }
};

TEST_F(SkedsOnSimTest, AScheduleForTheNextMinuteRetunesTheRadioAfterItsCountdown)
{
    m_folder.write("Skeds.Dat",
                   "202607041231 ~ Forty CW ~ 7.025.000 ~ CW ~ ON ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 0 ~ 0 ~ \n"
                   "202607041300 ~ Later ~ 14.100.000 ~ USB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 0 ~ 0 ~ \n");
    StepClock clock;
    CTalvoroDlg dlg(m_app);
    dlg.SetClock(&clock);
    pSkeds->m_now = [&clock] { return clock.now.load(); };
    pSkeds->m_nCountdownStepMs = 20;
    std::vector<QString> pdfs;
    EXPECT_TRUE(test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ASSERT_TRUE(test::PumpUntil([] { return pSkeds->Model() != nullptr; }));
        EXPECT_EQ(m_sim.Radio().State().vfoA, (SimVfo{14250000, 0x01, 0x01}));

        // Seen while the countdown runs: the main window disabled, the
        // radio not yet retuned.
        bool seen = false, enabled = true, retuned = true;
        QString text;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (CAttivaSkeds* window = pSkeds->Countdown(); window && !seen) {
                seen = true;
                enabled = dlg.isEnabled();
                text = window->Text();
                retuned = m_sim.Radio().State().vfoA.frequency == 7025000;
            }
        });
        watch.start(5);
        clock.now = kStart + 40;   // 12:31:00
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA == SimVfo{7025000, 0x03, 0x02}; }));
        ASSERT_TRUE(test::PumpUntil([&] { return seen && pSkeds->Countdown() == nullptr; }));
        EXPECT_FALSE(enabled);
        EXPECT_FALSE(retuned);
        EXPECT_TRUE(text.contains("<Forty CW>")) << text.toStdString();
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "7.025.000"; }));
        const SimRadioState radio = m_sim.Radio().State();
        EXPECT_FALSE(radio.split);
        EXPECT_EQ(radio.vfo, 0);
        EXPECT_EQ(radio.vfoB, (SimVfo{7050000, 0x00, 0x01}));   // VFO B at 0 is not tuned
        EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;

        // The printed list of the utility page holds the page's schedules.
        pUtility->m_choosePrinter = [&](QWidget*) {
            pdfs.push_back(QString::fromStdString(m_folder.file("skeds.pdf")));
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfs.back());
            return printer;
        };
        pUtility->PrintSkedList();
    }));
    ASSERT_EQ(pdfs.size(), 1u);
    QProcess run;
    run.start("pdftotext", {"-layout", pdfs[0], "-"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    for (const char* word : {"List of the Skeds :", "Forty CW", "Later", "7.025.000", "14.100.000", "12:31", "13:00"})
        EXPECT_TRUE(text.contains(word)) << word << "\n" << text.toStdString();
    // The shutdown wrote the file back.
    EXPECT_EQ(m_folder.read("Skeds.Dat").substr(0, 25), "202607041231 ~ Forty CW ~");
}

// The program started in the minute a schedule is due, with a start-up that
// outlasts a tick of the one-second timer: the countdown waits for the end of
// the start-up, the link test passes, and the schedule runs then, once.
TEST_F(SkedsOnSimTest, AScheduleDueInTheStartMinuteRunsOnceTheStartUpHasEnded)
{
    m_folder.write("Skeds.Dat",
                   "202607041230 ~ At start ~ 7.025.000 ~ CW ~ ON ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 0 ~ 0 ~ \n");
    m_app.m_ini.WriteInt("Setup", "DelayMemory", 1500);
    // A fixed reply wait, long beside the radio's turnaround however loaded
    // the machine, so that the frame counted below is not sent again.
    m_app.m_ini.WriteInt("Setup", "Latency", 300);
    StepClock clock;
    CTalvoroDlg dlg(m_app);
    dlg.SetClock(&clock);
    pSkeds->m_now = [&clock] { return clock.now.load(); };
    pSkeds->m_nCountdownStepMs = 20;
    int countdowns = 0;
    bool shownAtCountdown = true;
    CAttivaSkeds* last = nullptr;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CAttivaSkeds* window = pSkeds->Countdown();
        if (window && window != last) {
            ++countdowns;
            shownAtCountdown = shownAtCountdown && dlg.isVisible();
        }
        last = window;
    });
    watch.start(5);
    EXPECT_TRUE(test::RunMainWindow(m_app, dlg, [&] {
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA == SimVfo{7025000, 0x03, 0x02}; }));
        ASSERT_TRUE(test::PumpUntil([&] { return countdowns == 1 && pSkeds->Countdown() == nullptr; }));
    }));
    watch.stop();
    EXPECT_EQ(countdowns, 1);
    EXPECT_TRUE(shownAtCountdown);
    for (const auto& m : m_prompter.shown)
        ADD_FAILURE() << m.text;
    // The schedule's frequency went out once.
    const SimBytes setFrequency{0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x50, 0x02, 0x07, 0x00, 0xFD};
    int sent = 0;
    for (const SimReceivedFrame& f : m_sim.ReceivedFrames())
        sent += f.bytes == setFrequency;
    EXPECT_EQ(sent, 1);
}

TEST_F(SkedsOnSimTest, ACloseDuringTheCountdownEndsItWithoutRetuningAndTheProgramCloses)
{
    m_folder.write("Skeds.Dat",
                   "202607041231 ~ Forty CW ~ 7.025.000 ~ CW ~ ON ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 0 ~ 0 ~ \n");
    StepClock clock;
    CTalvoroDlg dlg(m_app);
    dlg.SetClock(&clock);
    pSkeds->m_now = [&clock] { return clock.now.load(); };
    pSkeds->m_nCountdownStepMs = 50;
    bool closed = false;
    EXPECT_TRUE(test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pSkeds && pSkeds->Countdown() && !closed) {
                closed = true;
                dlg.close();
            }
        });
        watch.start(5);
        clock.now = kStart + 40;   // 12:31:00
        EXPECT_TRUE(test::PumpUntil([&] { return closed && !dlg.isVisible(); }));
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_sim.Radio().State().vfoA, (SimVfo{14250000, 0x01, 0x01}));
    EXPECT_EQ(m_folder.read("Skeds.Dat").substr(0, 25), "202607041231 ~ Forty CW ~");
}

} // namespace
} // namespace talvoro
