/*
 * Tests plug-in description files from their raw bytes to the program they start. A description
 * file holds a text on its first line and a program path on its second; ReadPlugInFile parses it,
 * LoadPlugInKeys turns the usable ones into keys, and LaunchPlugIn starts a key's program.
 * CPlugInManager edits the same files and reports through the language table's prompter, whose
 * answers a test must queue before the call that asks. The fixture supplies a PlugIn folder and a
 * stub as the existing program, and tests that start something wait for the stub's record of its
 * arguments.
 */
#include "integration/PlugInFile.h"

#include "common/StubProgram.h"
#include "common/TempFolder.h"
#include "core/LanguageTable.h"
#include "integration/StartupList.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

TEST(ReadPlugInFile, TakesTheFirstTwoLinesOfAnyLineEnd)
{
    using namespace std::string_literals;
    TempFolder folder;
    // Here lines counts the lines found, at most two. A line end at the end of the file opens no
    // further line, so "Logger" with CR LF counts as one, while two bare line ends count as two
    // empty lines. The last case shows the size limit: of twice kMaxPlugInFileBytes only the first
    // half is kept.
    const struct {
        std::string bytes;
        int lines;
        std::string description;
        std::string program;
    } cases[] = {
        {"Logger\r\n/opt/log\r\nmore\r\n", 2, "Logger", "/opt/log"},
        {"Logger\n/opt/log", 2, "Logger", "/opt/log"},
        {"Logger\r/opt/log\rmore\r", 2, "Logger", "/opt/log"},   // CR alone
        {"Logger\r\r\n/opt/log", 2, "Logger", ""},             // CR, then CR LF: an empty line
        {"Logger\r\n", 1, "Logger", ""},
        {"", 0, "", ""},
        {"\r\n\r\n", 2, "", ""},
        {"a\0z\n\xff\n"s, 2, "a\0z"s, "\xff"},
        {std::string(2 * kMaxPlugInFileBytes, 'x'), 1, std::string(kMaxPlugInFileBytes, 'x'), ""},
    };
    for (const auto& c : cases) {
        folder.write("x.qel", c.bytes);
        // A new description for each case keeps a value from the previous file from passing as
        // this one's, which matters where the program is expected to be empty.
        PlugInDescription p;
        ASSERT_TRUE(ReadPlugInFile(folder.file("x.qel"), p)) << c.bytes;
        EXPECT_EQ(p.lines, c.lines) << c.bytes;
        EXPECT_EQ(p.description, c.description) << c.bytes;
        EXPECT_EQ(p.program, c.program) << c.bytes;
    }
    PlugInDescription p;
    EXPECT_FALSE(ReadPlugInFile(folder.file("missing.qel"), p));
    EXPECT_FALSE(ReadPlugInFile(folder.path(), p));   // a folder
}

TEST(IsValidPlugInName, RefusesWhatIsNoPlainFileName)
{
    // A dot is refused only at the start, so "a.b" passes while ".hidden" and ".." do not. The
    // byte 0xe0 must pass too: it is negative where char is signed, and a plain comparison with
    // the blank would take it for a control character.
    for (const char* good : {"Logger", "My Log 2", "a.b", "Citt\xe0"})
        EXPECT_TRUE(IsValidPlugInName(good)) << good;
    for (const char* bad : {"", "../x", "a/b", "a\\b", ".hidden", "..", "a\nb", "tab\there"})
        EXPECT_FALSE(IsValidPlugInName(bad)) << bad;
}

class PlugInFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder.root() / "PlugIn");
        m_program = m_folder.file("prog");
        // A key needs a program that exists, so each test gets a stub file to name in its
        // descriptions.
        test::InstallStub(m_program);
        m_language.SetPrompter(&m_prompter);
    }
    void Describe(const std::string& file, const std::string& bytes) { m_folder.write("PlugIn/" + file, bytes); }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> out;
        for (const auto& k : LoadPlugInKeys(m_folder.path()))
            out.push_back(k.name);
        return out;
    }

    TempFolder m_folder;
    std::string m_program;
    CLanguageTable m_language;
    ScriptedPrompter m_prompter;
};

TEST_F(PlugInFolder, KeysComeFromTheFirstEightGoodFilesInNameOrder)
{
    for (const char* name : {"j", "b", "C", "a", "i", "e", "d", "f", "g", "h"})
        Describe(std::string(name) + ".QEL", std::string("tip ") + name + "\r\n" + m_program + "\r\n");
    // The files are created out of order and "C" sorts between "b" and "d", so the order ignores
    // case. Ten files qualify and eight keys exist, which leaves out "i" and "j". The upper-case
    // extension is accepted and is not part of the name.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "C", "d", "e", "f", "g", "h"}));
}

TEST_F(PlugInFolder, FilesWithoutAProgramTakeNoKey)
{
    Describe("1.qel", "first\r\n" + m_program + "\r\n");
    Describe("2.qel", "missing\r\n/no/such/program\r\n");
    Describe("3.qel", "one line only\r\n");
    Describe("4.qel", "a folder\r\n" + m_folder.path() + "\r\n");
    Describe("5.qel", "third\n" + m_program);
    // A folder with the right extension is no description file. With the three unusable files
    // above it must be passed over without leaving a gap, so that "5" becomes the second key.
    fs::create_directories(m_folder.root() / "PlugIn" / "6.qel");
    const auto keys = LoadPlugInKeys(m_folder.path());
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].name, "1");
    EXPECT_EQ(keys[0].description, "first");
    EXPECT_EQ(keys[1].name, "5");
    EXPECT_EQ(keys[1].program, m_program);
}

TEST_F(PlugInFolder, NoFolderOrAFileInItsPlaceGivesNoKeys)
{
    fs::remove_all(m_folder.root() / "PlugIn");
    EXPECT_TRUE(Captions().empty());
    m_folder.write("PlugIn", "a file");
    EXPECT_TRUE(Captions().empty());
}

TEST_F(PlugInFolder, AKeyStartsItsProgramWithItsPathAlone)
{
    fs::create_directories(m_folder.root() / "with blank");
    const auto program = m_folder.root() / "with blank" / "my prog";
    test::InstallStub(program);
    const auto before = fs::current_path();
    ASSERT_TRUE(LaunchPlugIn(program.string()));
    const auto run = test::WaitForStub(program);
    ASSERT_TRUE(run);
    // The blanks in the path must not split it: the program sees one argument, its own full path.
    // It also inherits the current folder and is not moved to the one it lives in.
    EXPECT_EQ(run->argv, (std::vector<std::string>{program.string()}));
    EXPECT_EQ(run->cwd, before.string());
    EXPECT_FALSE(LaunchPlugIn(""));
    EXPECT_FALSE(LaunchPlugIn("/no/such/program"));
}

TEST_F(PlugInFolder, SaveWritesNewAsksBeforeReplacingAndSkipsTheUnchanged)
{
    CPlugInManager manager(m_folder.path(), m_language);
    manager.LoadList();
    EXPECT_EQ(manager.Save("Logger", "Log book", m_program), CPlugInManager::SaveResult::Saved);
    EXPECT_EQ(m_folder.read("PlugIn/Logger.qel"), "Log book\r\n" + m_program + "\r\n");
    // Save refreshed the list by itself, as no LoadList runs in between. A new name is written
    // without a question.
    EXPECT_EQ(manager.Names(), (std::vector<std::string>{"Logger"}));
    EXPECT_TRUE(m_prompter.shown.empty());

    // Same description, program differing in case only: nothing to do.
    fs::copy_file(m_program, m_folder.file("PROG"));
    // The copy makes the upper-case path name an existing file; otherwise the program check would
    // refuse it before the comparison. The name is matched without regard to case as well, so
    // "logger" finds Logger.qel.
    EXPECT_EQ(manager.Save("logger", "Log book", m_folder.file("PROG")), CPlugInManager::SaveResult::Unchanged);
    EXPECT_TRUE(m_prompter.shown.empty());

    m_prompter.answers = {IDNO};
    EXPECT_EQ(manager.Save("LOGGER", "New text", m_program), CPlugInManager::SaveResult::Declined);
    EXPECT_EQ(m_prompter.shown.back().text, "Replace <LOGGER> PlugIn with the introduced data");
    EXPECT_EQ(m_folder.read("PlugIn/Logger.qel"), "Log book\r\n" + m_program + "\r\n");

    // Yes replaces the file in its own spelling: no second file.
    m_prompter.answers = {IDYES};
    EXPECT_EQ(manager.Save("LOGGER", "New text", m_program), CPlugInManager::SaveResult::Saved);
    EXPECT_EQ(m_folder.read("PlugIn/Logger.qel"), "New text\r\n" + m_program + "\r\n");
    // The entry was saved as "LOGGER", and on a file system that tells case apart that spelling
    // would have made a second file beside the first.
    EXPECT_EQ(ListPlugInFiles(m_folder.path() + "PlugIn/"), (std::vector<std::string>{"Logger.qel"}));
}

TEST_F(PlugInFolder, SaveRefusesBadProgramsNamesAndAMissingFolder)
{
    CPlugInManager manager(m_folder.path(), m_language);
    manager.LoadList();
    EXPECT_EQ(manager.Save("x", "d", "/no/such"), CPlugInManager::SaveResult::BadProgram);
    EXPECT_EQ(m_prompter.shown.back().text, "/no/such is not a valid path");
    EXPECT_EQ(manager.Save("../escape", "d", m_program), CPlugInManager::SaveResult::BadName);
    EXPECT_EQ(m_prompter.shown.back().text, "The name <../escape> cannot be used for a Plug-In.");
    // This is where "PlugIn/../escape.qel" would have landed, one level above the plug-in folder.
    EXPECT_FALSE(m_folder.exists("escape.qel"));
    fs::remove_all(m_folder.root() / "PlugIn");
    CPlugInManager noFolder(m_folder.path(), m_language);
    noFolder.LoadList();
    EXPECT_TRUE(noFolder.Names().empty());
    EXPECT_EQ(noFolder.Save("x", "d", m_program), CPlugInManager::SaveResult::WriteFailed);
    EXPECT_EQ(m_prompter.shown.back().text, "Error No such file or directory, the PlugIn x has not been saved");
    // Save reports the missing folder with the system's error text and does not create the folder.
    EXPECT_FALSE(m_folder.exists("PlugIn"));
    for (const auto& shown : m_prompter.shown)
        EXPECT_EQ(shown.flags, MB_OK | MB_ICONSTOP);
}

TEST_F(PlugInFolder, DeleteAsksAndRemovesTheFileInItsOwnSpelling)
{
    Describe("Logger.QEL", "d\r\n" + m_program + "\r\n");
    Describe("Other.qel", "d\r\n" + m_program + "\r\n");
    CPlugInManager manager(m_folder.path(), m_language);
    manager.LoadList();
    m_prompter.answers = {IDNO};
    EXPECT_FALSE(manager.Delete("logger"));
    // The question repeats the name as the caller typed it, while the file removed is the one
    // found by ignoring case.
    EXPECT_EQ(m_prompter.shown.back().text, "Delete <logger> Plug-In ?");
    EXPECT_TRUE(m_folder.exists("PlugIn/Logger.QEL"));
    m_prompter.answers = {IDYES};
    EXPECT_TRUE(manager.Delete("logger"));
    EXPECT_FALSE(m_folder.exists("PlugIn/Logger.QEL"));
    EXPECT_EQ(manager.Names(), (std::vector<std::string>{"Other"}));
    // A name without a file: the system's error, no reload.
    m_prompter.answers = {IDYES};
    // The question comes before the file is looked for, so this call needs a queued answer too,
    // and it fails only at the removal.
    EXPECT_FALSE(manager.Delete("none"));
    EXPECT_EQ(m_prompter.shown.back().text, "No such file or directory");
    EXPECT_EQ(m_prompter.shown.back().flags, MB_OK | MB_ICONSTOP);
}

TEST_F(PlugInFolder, ManagerListsEveryFileAndTakesAMissingLineAsEmpty)
{
    for (int i = 0; i < 10; ++i)
        Describe("p" + std::to_string(i) + ".qel", "d\r\n");
    CPlugInManager manager(m_folder.path(), m_language);
    manager.LoadList();
    // The limit of eight applies to the keys, not to the manager. A file with only a description
    // is listed too, so that it can still be completed or deleted.
    EXPECT_EQ(manager.Names().size(), 10u);
    EXPECT_EQ(manager.Entries()[9].program, "");
    EXPECT_EQ(manager.FindEntry("P9"), 9);
    EXPECT_EQ(manager.FindEntry("p10"), -1);
}

TEST_F(PlugInFolder, CopyToStartupAppendsALineEachTime)
{
    CPlugInManager manager(m_folder.path(), m_language);
    ASSERT_TRUE(manager.CopyToStartup("Logger", m_program));
    ASSERT_TRUE(manager.CopyToStartup("Logger", m_program));
    // One startup line is three quoted parts joined by equals signs: name, program and an empty
    // third part. Copying the same plug-in twice gives two equal lines, as nothing is checked for
    // duplicates.
    const std::string line = "\"Logger\"=\"" + m_program + "\"=\"\"\r\n";
    EXPECT_EQ(m_folder.read("Startup.dat"), line + line);
    EXPECT_EQ(m_prompter.shown.back().text, "PlugIn <Logger>  has correctly been inserted in the startup program");
    EXPECT_EQ(m_prompter.shown.back().flags, MB_OK | MB_ICONINFORMATION);
    // The appended entry starts its program with its folder and no argument.
    const auto entries = ReadStartupFile(m_folder.file("Startup.dat"));
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(StartStartupProgram(entries[0]));
    const auto run = test::WaitForStub(m_program);
    ASSERT_TRUE(run);
    // The single entry is the program's folder, unlike LaunchPlugIn, where the first entry is the
    // program's own path.
    EXPECT_EQ(run->argv, (std::vector<std::string>{m_folder.path()}));
}

} // namespace
} // namespace talvoro
