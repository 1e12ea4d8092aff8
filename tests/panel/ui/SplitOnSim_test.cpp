// The split presets page in the real main window on the simulated radio
// served on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/SplitPresets.h"
#include "panel/ui/Split.h"
#include "platform/ScriptedPrompter.h"
#include "tools/SimPtyServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace talvoro {
namespace {

class SplitOnSimTest : public ::testing::Test {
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
        ini.WriteInt("CurrentSet", "Child", 0);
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

    template <class W>
    static W* Get(int id)
    {
        return qobject_cast<W*>(pSplit->Control(id));
    }

    test::TempFolder m_folder;
    SimPtyServer m_sim;
    ScriptedPrompter m_prompter;
    CTalvoroApp m_app;
};

TEST_F(SplitOnSimTest, APresetSavedAndAppliedChangesTheOtherVfoModeAndSplitAndIsKept)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.SelectVfoA();
        dlg.m_tabCtrl->ActivatePage(0);
        ASSERT_TRUE(test::PumpUntil([] { return pSplit->isVisible() && pSplit->Presets(); }));

        Get<QLineEdit>(IDC_SPLIT_DESCRIPTION)->setText(QStringLiteral("dx"));
        Get<CNumEdit>(IDC_SPLIT_OFFSET)->SetValue(5000);
        Get<QComboBox>(IDC_SPLIT_MODE)->setCurrentIndex(Get<QComboBox>(IDC_SPLIT_MODE)->findText("CW"));
        Get<CButtonST>(IDC_SPLIT_FILTER)->setChecked(true);
        Get<QPushButton>(IDC_SPLIT_SAVE)->click();
        EXPECT_EQ(Get<QComboBox>(IDC_SPLIT_LIST)->currentText(), "dx");
        Get<QPushButton>(IDC_SPLIT_ACTIVE)->click();

        EXPECT_TRUE(RadioHas([](const SimRadioState& r) {
            return r.split && r.vfo == 0 && r.vfoB == SimVfo{14255000, 0x03, 0x02};
        }));
        EXPECT_EQ(m_sim.Radio().State().vfoA, (SimVfo{14250000, 0x01, 0x01}));
        EXPECT_TRUE(dlg.m_state.GetState(PanelButton::Split));
        EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;
    });
    // The shutdown wrote the presets file.
    std::ifstream in(m_folder.Path("Split.Dat"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dx ~ +5.000 ~ CW ~ ON\r\n");
    EXPECT_EQ(m_app.m_ini.GetInt("Split", "Corrente", -1), 0);
}

} // namespace
} // namespace talvoro
