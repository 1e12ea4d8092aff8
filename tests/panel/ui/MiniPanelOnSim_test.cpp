// The mini panel and the custom keys with the real main window on the
// simulated radio served on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/CustomKeys.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/ManualInput.h"
#include "panel/ui/TalvoroMini.h"
#include "platform/ScriptedPrompter.h"
#include "tools/SimPtyServer.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class MiniPanelOnSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_sim.Start(&error)) << error;
        m_app.m_ini.SetPathName(m_folder.Path("Talvoro.ini"));
        setenv("XDG_CONFIG_HOME", m_folder.Path("config").c_str(), 1);
        m_app.m_profile.SetPath(CProfile::DefaultPath("Talvoro"));
        m_app.m_strAppFolder = m_folder.Folder();
        m_app.SetPrompter(&m_prompter);
        m_app.m_profile.WriteProfileString("Ports", "COM7", m_sim.SlavePath());
        CIni& ini = m_app.m_ini;
        ini.WriteInt("Setup", "Porta", 7);
        ini.WriteInt("Setup", "Indirizzo", 0x58);
        ini.WriteInt("Setup", "RTX", 2);
        ini.WriteInt("Setup", "Baud", 19200);
        ini.WriteInt("Setup", "36OFF", 1);
        ini.WriteInt("AudioRecorder", "Abilitato", 0);
    }

    void TearDown() override { m_sim.Stop(); }

    // The main window on the radio; act runs once it shows, then it closes.
    void RunWindow(const std::function<void(CTalvoroDlg&)>& act)
    {
        CTalvoroDlg dlg(m_app);
        m_app.m_pMainDlg = &dlg;
        bool ran = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &dlg, [&] {
            if (ran || QApplication::activeModalWidget() != &dlg || !dlg.isVisible())
                return;
            ran = true;
            timer.stop();
            act(dlg);
            dlg.close();
        });
        timer.start(20);
        dlg.DoModalWithFont("Arial", 9);
        m_app.m_pMainDlg = nullptr;
        EXPECT_TRUE(ran);
    }

    bool RadioHas(const std::function<bool(const SimRadioState&)>& pred)
    {
        return test::PumpUntil([&] { return pred(m_sim.Radio().State()); });
    }

    test::TempFolder m_folder;
    SimPtyServer m_sim;
    ScriptedPrompter m_prompter;
    CTalvoroApp m_app;
};

TEST_F(MiniPanelOnSimTest, TheMiniPanelFollowsTheMainPanelAndTunesTheRadio)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_NE(pTalvoroMini, nullptr);
        CTalvoroMini& mini = *pTalvoroMini;
        const auto miniShows = [&](const char* text) {
            return test::PumpUntil([&] { return mini.FrequencyEdit()->text() == text; });
        };
        EXPECT_TRUE(miniShows("14.250.000")) << mini.FrequencyEdit()->text().toStdString();

        // A frequency applied on the main panel.
        dlg.m_state.ShowFrequency(7100000);
        dlg.accept();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7100000; }));
        EXPECT_TRUE(miniShows("7.100.000"));

        // The mini panel's own entry tunes the radio and the main panel follows.
        test::OnModal<CManualInput>([](CManualInput* input) {
            input->EntryEdit()->SetValue(10120000);
            input->accept();
        });
        QTest::mouseClick(mini.FrequencyEdit(), Qt::RightButton);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 10120000; }));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "10.120.000"; }));
        EXPECT_TRUE(miniShows("10.120.000"));

        // Att and VFO B from the mini panel: the radio switches, the lamps follow.
        CMyBtnST* att = mini.Button(CTalvoroMini::IDC_ATT);
        att->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.attenuator; }));
        EXPECT_TRUE(test::PumpUntil([&] { return att->GetState(); }));
        att->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return !r.attenuator; }));
        EXPECT_TRUE(test::PumpUntil([&] { return !att->GetState(); }));
        mini.Button(CTalvoroMini::IDC_VFO_B)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_TRUE(test::PumpUntil([&] { return mini.Button(CTalvoroMini::IDC_VFO_B)->GetState(); }));
        EXPECT_FALSE(mini.Button(CTalvoroMini::IDC_VFO_A)->GetState());

        // "Mini" on the main window puts the panel in its place; "Full" brings it back.
        static_cast<QPushButton*>(dlg.Control(1112))->click();
        EXPECT_TRUE(test::PumpUntil([&] { return mini.isVisible() && !dlg.isVisible(); }));
        mini.Button(CTalvoroMini::IDC_FULL)->click();
        EXPECT_TRUE(test::PumpUntil([&] { return !mini.isVisible() && dlg.isVisible(); }));
    });
}

TEST_F(MiniPanelOnSimTest, ExitOnTheMiniPanelClosesTheProgram)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        static_cast<QPushButton*>(dlg.Control(1112))->click();
        ASSERT_TRUE(test::PumpUntil([&] { return pTalvoroMini->isVisible(); }));
        pTalvoroMini->Button(CTalvoroMini::IDC_EXIT)->click();
        EXPECT_TRUE(test::PumpUntil([&] { return QApplication::activeModalWidget() != &dlg; }));
        EXPECT_EQ(dlg.result(), IDCANCEL);
    });
}

TEST_F(MiniPanelOnSimTest, CustomKeysReachTheRadioByClickAndByRemoteCommand)
{
    CCustomKeys::Write(m_app.m_ini, 1, {"VFO B", "0701"});
    CCustomKeys::Write(m_app.m_ini, 6, {"VFO A", "0700"});
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_NE(pCustomKey, nullptr);
        pCustomKey->LoadKeys();
        pCustomKey->KeyButton(1)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_EQ(dlg.OnRemoteCommand(110, 5), 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 0; }));
        EXPECT_EQ(dlg.OnRemoteCommand(110, 6), -1);
        EXPECT_TRUE(m_prompter.shown.empty());
    });
}

} // namespace
} // namespace talvoro
