// The memory groups page over a temporary program folder with mixed-case
// group files, with the PC memory window showing the selected group.
#include "memories/ui/Mem.h"

#include "common/TempFolder.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "memories/PcMemories.h"
#include "memories/ui/DlgMem.h"
#include "platform/ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace talvoro {
namespace {

// One memory as a line of a group file: the description, then fixed fields, separated by " ~ ".
// Tests compare whole files with it, so spacing and newline have to match byte for byte.
std::string Line(const std::string& description)
{
    return description + " ~ 7.050.000 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ NODUP ~ DEF ~ "
                         "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";
}

class MemTest : public ::testing::Test {
protected:
    MemTest()
    {
        ini.SetPathName(folder.file("Talvoro.ini").c_str());
        folder.write("MemPC.Dat", Line("Base"));
        folder.write("contest.mem", Line("Contest"));
        folder.write("Field.MEM", Line("Field"));
        // Only the beginning of a name is saved here; "cont" still leads to the group contest.
        ini.WriteString("Memorie", "Gruppo", "cont");
        dlg.m_pIni = page.m_pIni = &ini;
        dlg.m_pTable = page.m_pTable = &language;
        dlg.m_pPrompter = page.m_pPrompter = &prompter;
        // The trailing slash is needed because file names are appended to this folder directly, as
        // a few lines below.
        page.m_strDataFolder = folder.root().string() + "/";
        // Replaces the name dialog: each call takes the next entry of names, and an empty queue
        // returns false, with name left as it was.
        page.m_askName = [this](const std::string& prompt, std::string& name) {
            prompts.push_back(prompt);
            if (names.empty())
                return false;
            name = names.front();
            names.pop_front();
            return true;
        };
        pDlgMem = &dlg;
        // FillGroupList selects the group, and only then can GetGroupFileName name the file to
        // load.
        page.FillGroupList(1);
        dlg.m_strFilePath = page.m_strDataFolder + page.GetGroupFileName();
        dlg.LoadMemories();
    }
    // The page reaches dlg through this global. The body runs before the members are destroyed, so
    // it is cleared while dlg still exists.
    ~MemTest() override { pDlgMem = nullptr; }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < page.m_comboGroup->count(); ++i)
            out.push_back(page.m_comboGroup->itemText(i).toStdString());
        return out;
    }
    std::set<std::string> Files() const
    {
        // A set, because directory_iterator gives no fixed order. Talvoro.ini is left out, as it
        // is not a group.
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.root()))
            if (e.path().filename() != "Talvoro.ini")
                out.insert(e.path().filename().string());
        return out;
    }
    std::string Read(const std::string& name) const
    {
        // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as
        // an empty string.
        std::ifstream in(folder.file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Row 0 is the heading, so a count of 1 means a group without memories, shown as an empty
    // string.
    std::string Shown() { return dlg.Grid()->GetRowCount() > 1 ? dlg.Grid()->GetItemText(1, 0) : ""; }
    void Choose(const std::string& group)
    {
        page.m_comboGroup->setCurrentText(QString::fromStdString(group));
        page.m_comboGroup->setCurrentIndex(page.m_comboGroup->findText(QString::fromStdString(group)));
        page.OnGroupChange();
    }
    std::string Message() const { return prompter.shown.empty() ? std::string() : prompter.shown.back().text; }

    // Members go in reverse order, so dlg and page are destroyed while the ini, table, prompter
    // and folder they use still exist.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    CDlgMem dlg;
    CMem page;
    std::deque<std::string> names;
    std::vector<std::string> prompts;
};

TEST_F(MemTest, GroupsAreListedWhateverTheCaseAndSwitchingKeepsEachGroup)
{
    // Sorted by bytes the list would be Field, _base, contest (F is 0x46, _ is 0x5F, c is 0x63),
    // so this order is not a plain byte sort.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"_base", "contest", "Field"}));
    EXPECT_EQ(page.GetSelectedGroup(), "contest");
    EXPECT_EQ(page.GetGroupFileName(), "contest.mem");
    EXPECT_EQ(Shown(), "Contest");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Talvoro - Memories - contest"));

    Choose("Field");
    EXPECT_EQ(Shown(), "Field");
    EXPECT_EQ(Read("contest.mem"), Line("Contest"));
    Choose("_base");
    EXPECT_EQ(Shown(), "Base");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Talvoro - Memories"));
    EXPECT_EQ(Files(), (std::set<std::string>{"MemPC.Dat", "contest.mem", "Field.MEM"}));
}

TEST_F(MemTest, NewSwitchesToAnExistingGroupOrAddsAnEmptyOne)
{
    // Four calls use these in turn: "fie" finds Field, ignoring case; the slash makes a/b
    // unusable; Night matches no entry and is added.
    names = {"", "fie", "a/b", "Night"};
    page.OnNewGroup();   // an empty name begins every entry: the first is chosen
    EXPECT_EQ(page.GetSelectedGroup(), "_base");
    EXPECT_EQ(Shown(), "Base");
    page.OnNewGroup();
    EXPECT_EQ(page.GetSelectedGroup(), "Field");
    EXPECT_EQ(Shown(), "Field");
    page.OnNewGroup();
    EXPECT_EQ(Message(), "The name <a/b> cannot be used for a group of memories.");
    page.OnNewGroup();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"_base", "contest", "Field", "Night"}));
    EXPECT_EQ(Shown(), "");
    // Night is listed but has no file yet.
    EXPECT_EQ(Files(), (std::set<std::string>{"MemPC.Dat", "contest.mem", "Field.MEM"}));
    EXPECT_EQ(prompts[0], "Name for the new group:");
}

TEST_F(MemTest, RenameCloneAndDeleteNeverLoseAGroup)
{
    // The beginning of an existing entry is enough to refuse a rename, so "Con" fails on contest
    // itself.
    names = {"Con", "Zeta"};
    page.OnRenameGroup();   // "contest" to a name that begins an entry
    EXPECT_EQ(Message(), "Group already exists <Con>.");
    EXPECT_EQ(page.GetSelectedGroup(), "contest");
    page.OnRenameGroup();
    EXPECT_EQ(prompts.back(), "New name for <contest> :");
    // The renamed file takes the extension .MEM, though contest.mem had it in lower case.
    EXPECT_EQ(Files(), (std::set<std::string>{"MemPC.Dat", "Field.MEM", "Zeta.MEM"}));
    EXPECT_EQ(Read("Zeta.MEM"), Line("Contest"));
    EXPECT_EQ(page.GetSelectedGroup(), "Zeta");
    EXPECT_EQ(Shown(), "Contest");

    Choose("_base");
    names = {"Copy"};
    page.OnCloneGroup();
    EXPECT_EQ(Read("Copy.MEM"), Line("Base"));
    EXPECT_EQ(page.GetSelectedGroup(), "Copy");

    prompter.answers = {IDYES};
    page.OnDeleteGroup();
    EXPECT_EQ(Message(), "Delete the group <Copy> ?");
    EXPECT_EQ(Files(), (std::set<std::string>{"MemPC.Dat", "Field.MEM", "Zeta.MEM"}));
    EXPECT_EQ(page.GetSelectedGroup(), "_base");
    EXPECT_EQ(Shown(), "Base");

    page.OnDeleteGroup();
    EXPECT_EQ(Message(), "The base group cannot be cancelled or modified");
    page.OnRenameGroup();
    EXPECT_EQ(Message(), "The base group cannot be cancelled or modified");
    EXPECT_EQ(Files(), (std::set<std::string>{"MemPC.Dat", "Field.MEM", "Zeta.MEM"}));
}

TEST(DlgNomeGruppo, ShowsThePromptAndHandsBackTheNameTyped)
{
    CDlgNomeGruppo dlg;
    dlg.m_strPrompt = "Name for the new group:";
    QTimer::singleShot(0, &dlg, [&] {
        // 1207 shows the prompt, 1206 takes the name and 1 is the button that ends with IDOK.
        EXPECT_EQ(FindControl<QLineEdit>(&dlg, 1207)->text(), QStringLiteral("Name for the new group:"));
        FindControl<QLineEdit>(&dlg, 1206)->setText(QStringLiteral("Citt\u00e0"));
        FindControl<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // m_strName is UTF-8: U+00E0 comes back as the two bytes C3 A0.
    EXPECT_EQ(dlg.m_strName, "Citt\xc3\xa0");
}

} // namespace
} // namespace talvoro
