// The PC memory window and the memories page with the real main window on
// the simulated radio served on a raw pseudo-terminal: a group loaded,
// sorted and edited through a pick list, a memory applied (the radio and the
// panel follow), the radio's state stored, and a switch of groups that keeps
// the first group's memories.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "memories/PcMemories.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/Liste.h"
#include "memories/ui/Mem.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace talvoro {
namespace {

const char* const kContest = "Rome rpt ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ "
                             "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n"
                             "Forty split ~ 7.050.000 ~ LSB ~ OFF ~ 7.150.000 ~ USB ~ ON ~ SPLIT ~ VFO B ~ NODUP ~ "
                             "DEF ~ ATT ~ ON ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";

class PcMemoriesOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        Write("Contest.mem", kContest);
        Write("MemPC.Dat", "");
        m_app.m_ini.WriteString("Memorie", "Gruppo", "Contest");
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_folder.file(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name)
    {
        std::ifstream in(m_folder.file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static QPoint At(CMyGridCtrl& grid, int row, int col)
    {
        Rect r;
        EXPECT_TRUE(grid.GetCellRect(row, col, r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static std::vector<std::string> Descriptions(CMyGridCtrl& grid)
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            out.push_back(grid.GetItemText(r, 0));
        return out;
    }
};

TEST_F(PcMemoriesOnSimTest, AGroupIsSortedEditedAppliedAndKeptAcrossASwitch)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_NE(pDlgMem, nullptr);
        ASSERT_NE(pMem, nullptr);
        EXPECT_EQ(pMem->GetSelectedGroup(), "Contest");
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        CMyGridCtrl& grid = *pDlgMem->Grid();
        EXPECT_EQ(Descriptions(grid), (std::vector<std::string>{"Forty split", "Rome rpt"}));

        // Sorted by VFO-A, descending on the second click.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, At(grid, 0, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, At(grid, 0, 1));
        EXPECT_EQ(Descriptions(grid), (std::vector<std::string>{"Rome rpt", "Forty split"}));

        // Filter-B of "Forty split" through its pick list.
        bool picked = false;
        QTimer::singleShot(0, pDlgMem, [&] {
            auto* liste = qobject_cast<CListe*>(QApplication::activeModalWidget());
            ASSERT_NE(liste, nullptr);
            liste->List()->setCurrentRow(0);   // "OFF"
            QTest::keyClick(liste->List(), Qt::Key_Return);
            picked = true;
        });
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, At(grid, 2, 6));
        ASSERT_TRUE(test::PumpUntil([&] { return picked; }));
        if (CInPlaceEdit* editor = grid.GetEditor())
            QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(grid.GetItemText(2, 6), "OFF");

        // Applied: the radio's VFOs, modes and split end as the memory says; the panel follows.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, At(grid, 2, 0));
        EXPECT_EQ(pDlgMem->findChild<QLineEdit*>(QStringLiteral("id1075"))->text(), QStringLiteral("Forty split"));
        pDlgMem->findChild<QPushButton*>(QStringLiteral("id1043"))->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) {
            return r.vfoA.frequency == 7050000 && r.vfoA.mode == 0x00 && r.vfoB.frequency == 7150000
                && r.vfoB.mode == 0x01 && r.vfoB.filter == 0x01 && r.split && r.vfo == 1 && r.attenuator
                && r.functions.at(0x12) == 0x01;
        }));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "7.150.000"; }))
            << dlg.m_editFrequency->text().toStdString();
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetState(PanelButton::Split); }));
        EXPECT_TRUE(dlg.m_state.GetState(PanelButton::VfoB));

        // "Rome rpt": FM with minus duplex on VFO A, split off.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, At(grid, 1, 0));
        pDlgMem->findChild<QPushButton*>(QStringLiteral("id1043"))->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) {
            return r.vfoA.frequency == 145750000 && r.vfoA.mode == 0x05 && !r.split && r.vfo == 0 && r.duplex == 1
                && r.offset == 600000 && !r.attenuator;
        }));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "145.750.000"; }));
        EXPECT_TRUE(test::PumpUntil(
            [&] { return dlg.m_state.m_strModeText == "FM" && !dlg.m_state.GetState(PanelButton::Att); }));

        // Store: the radio's state into the editor, saved as a new memory.
        m_prompter.answers = {IDOK};
        dlg.m_services.StoreStateInPcMemory();
        EXPECT_EQ(pDlgMem->Logic().m_editor.vfoA, 145750000);
        EXPECT_EQ(pDlgMem->Logic().m_editor.vfoB, 7150000);
        pDlgMem->findChild<QLineEdit*>(QStringLiteral("id1075"))->setText(QStringLiteral("Stored"));
        pDlgMem->findChild<QPushButton*>(QStringLiteral("id1042"))->click();
        EXPECT_EQ(Descriptions(grid), (std::vector<std::string>{"Rome rpt", "Stored", "Forty split"}));

        // A switch to "_base" writes the group; back again, its memories are intact.
        pMem->m_comboGroup->setCurrentIndex(0);
        pMem->OnGroupChange();
        EXPECT_TRUE(Descriptions(grid).empty());
        const std::string saved = Read("Contest.mem");
        EXPECT_NE(saved.find("Stored ~ 145.750.000 ~ FM"), std::string::npos) << saved;
        EXPECT_NE(saved.find("7.150.000 ~ USB ~ OFF ~ SPLIT ~ VFO B"), std::string::npos);
        pMem->m_comboGroup->setCurrentIndex(pMem->m_comboGroup->findText(QStringLiteral("Contest")));
        pMem->OnGroupChange();
        EXPECT_EQ(Descriptions(grid), (std::vector<std::string>{"Rome rpt", "Stored", "Forty split"}));
        EXPECT_EQ(grid.GetItemText(3, 6), "OFF");
    });
}

} // namespace
} // namespace talvoro
