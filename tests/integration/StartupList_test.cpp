/*
 * Checks the startup list from single lines up to the editor: parsing and formatting, the read and
 * launch functions, appending, and the CStartupList object. Most tests put raw bytes in a
 * temporary folder, run one step, then compare entries, file bytes and recorded prompts. In the
 * editor tests ReadList loads the file, SaveEntry and DeleteEntry change only the list in memory,
 * and WriteList puts it on disk. Answers for the scripted prompter have to be queued before the
 * call that asks.
 */
#include "integration/StartupList.h"

#include "common/RandomBytes.h"
#include "common/StubProgram.h"
#include "common/TempFolder.h"
#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {
namespace {

using test::TempFolder;

TEST(ParseStartupLine, FollowsTheLineRules)
{
    // An expected nullopt means the line is refused. An unclosed last field still counts as empty
    // arguments, so "a"="b"=" gives {a, b, ""}, while "a"=" has no third field and is refused.
    const struct {
        const char* line;
        std::optional<StartupEntry> entry;
    } cases[] = {
        {R"("Log"="/opt/log/log"="-a b")", StartupEntry{"Log", "/opt/log/log", "-a b"}},
        {"\"Log\"=\"/opt/log/log\"=\"-a b\"\r\n", StartupEntry{"Log", "/opt/log/log", "-a b"}},
        {R"("Log"="/opt/log/log"="")", StartupEntry{"Log", "/opt/log/log", ""}},
        {R"("Log"=""="")", StartupEntry{"Log", "", ""}},
        {R"("Log"="/opt/log/log")", std::nullopt},        // two fields
        {R"( "Log"="/opt/log/log"="")", std::nullopt},     // blank before the first quote
        {R"("Log"="/opt/log/log""" )", std::nullopt},      // blank after the last quote
        {R"(""="/opt/log/log"="")", std::nullopt},         // empty description
        {"\"", std::nullopt},
        {"\"\"", std::nullopt},
        {R"("a"=")", std::nullopt},
        {R"("a"="b"=")", StartupEntry{"a", "b", ""}},
        {"", std::nullopt},
        {"garbage\x01\xff", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entry = ParseStartupLine(c.line);
        EXPECT_EQ(entry.has_value(), c.entry.has_value()) << c.line;
        // Dereferencing an empty optional is undefined, so values are compared only when both
        // sides hold one; a difference in presence was already reported above.
        if (entry && c.entry) {
            EXPECT_EQ(*entry, *c.entry) << c.line;
        }
    }
}

TEST(ReadStartupFile, ReadsLinesOfAnyEndAndSkipsBadOnes)
{
    TempFolder folder;
    // The four good lines end in CRLF, LF, a lone CR and the end of the file, so each line end is
    // met once by an entry. The bad line must not stop the reading of those after it.
    folder.write("Startup.dat", "\"A\"=\"/a\"=\"1\"\r\nbad line\r\n\"B\"=\"/b\"=\"\"\n\"C\"=\"/c\"=\"3\"\r\"D\"=\"/d\"=\"4\"");
    EXPECT_EQ(ReadStartupFile(folder.file("Startup.dat")),
              (std::vector<StartupEntry>{{"A", "/a", "1"}, {"B", "/b", ""}, {"C", "/c", "3"}, {"D", "/d", "4"}}));
    EXPECT_TRUE(ReadStartupFile(folder.file("missing")).empty());
    EXPECT_TRUE(ReadStartupFile(folder.path()).empty());   // a folder
}

// The launcher's read: a file the editor would set aside starts nothing and stays.
TEST(ReadStartupFile, AListNotInTheFormatGivesNoEntryAndStaysInPlace)
{
    using namespace std::string_literals;
    TempFolder folder;
    // The s suffix keeps the bytes after the first NUL; as a plain C string the sample would stop
    // after three bytes.
    const std::vector<std::string> files =
        test::WithRandomFiles({"\xff\xfe\"\0A\0\"\0=\0\"\0/\0a\0\"\0=\0\"\0\"\0"s});
    for (const std::string& bytes : files) {
        folder.write("Startup.dat", bytes);
        EXPECT_TRUE(ReadStartupFile(folder.file("Startup.dat")).empty());
        // Unlike the editor's ReadList, this read must neither rename nor rewrite the file, so the
        // bytes are compared after the call.
        EXPECT_EQ(folder.read("Startup.dat"), bytes);
    }
}

TEST(ReadStartupFile, AHugeFileIsReadUpToItsCap)
{
    TempFolder folder;
    // This line is 1013 bytes long: 3 for the description, 4 for the path, 1002 for the arguments,
    // 2 equals signs and CRLF. The file grows to at least twice the cap, and the expected count
    // rounds down, so a line cut by the cap must not count as an entry.
    const std::string line = FormatStartupLine({"A", "/a", std::string(1000, 'x')});
    std::string bytes;
    while (bytes.size() < 2 * kMaxStartupFileBytes)
        bytes += line;
    folder.write("Startup.dat", bytes);
    const auto entries = ReadStartupFile(folder.file("Startup.dat"));
    EXPECT_EQ(entries.size(), kMaxStartupFileBytes / line.size());
}

// Each program starts in its own folder with the folder and its arguments as
// argv; what cannot start is passed over in silence.
TEST(LaunchStartupPrograms, StartsEachProgramFromItsFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.root() / "Log Book");
    std::filesystem::create_directories(folder.root() / "decoder");
    // The blank in both folder and file name shows that the path is taken whole and not split at
    // blanks.
    const auto logBook = folder.root() / "Log Book" / "log book";
    const auto decoder = folder.root() / "decoder" / "decode";
    test::InstallStub(logBook);
    test::InstallStub(decoder);
    folder.write("plain", "not a program");
    // The three entries that cannot start stand between the two that can, so Decoder running
    // proves that a failure does not end the loop.
    folder.write("startup.DAT",   // found without regard to case
                 FormatStartupLine({"Log", logBook.string(), ""}) + FormatStartupLine({"Missing", "/no/such", ""}) +
                     FormatStartupLine({"Plain", folder.file("plain"), ""}) +
                     FormatStartupLine({"Empty", "", "x"}) +
                     FormatStartupLine({"Decoder", decoder.string(), R"(-a "b c" d)"}));
    // The programs run in their own folders, but the launching process must keep its current
    // folder; the last check compares against this value.
    const auto before = std::filesystem::current_path();

    LaunchStartupPrograms(folder.path());

    const auto log = test::WaitForStub(logBook);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->cwd, (folder.root() / "Log Book").string());
    // The first argument is the program's folder with a closing slash, not the program's path,
    // while cwd is compared without the slash.
    EXPECT_EQ(log->argv, (std::vector<std::string>{folder.path() + "Log Book/"}));
    const auto dec = test::WaitForStub(decoder);
    ASSERT_TRUE(dec);
    EXPECT_EQ(dec->cwd, (folder.root() / "decoder").string());
    // Quotes group words and are then dropped: -a "b c" d becomes the three arguments -a, b c and
    // d after the folder.
    EXPECT_EQ(dec->argv, (std::vector<std::string>{folder.path() + "decoder/", "-a", "b c", "d"}));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// A NUL byte in the list is read as a blank: the programs still start, the
// editor says so once and writes the blank.
TEST(LaunchStartupPrograms, ANulInTheListIsReadAsABlank)
{
    using namespace std::string_literals;
    TempFolder folder;
    const auto logBook = folder.root() / "logbook";
    test::InstallStub(logBook);
    // The first line is a lone NUL, and the second has a NUL inside its description. Both literals
    // need the s suffix, or they would end at the NUL.
    folder.write("Startup.dat", "\0\r\n"s + FormatStartupLine({"Log\0"s, logBook.string(), "-v"}));
    LaunchStartupPrograms(folder.path());
    const auto log = test::WaitForStub(logBook);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->argv, (std::vector<std::string>{folder.path(), "-v"}));

    // The launcher left the file as it was, so the editor now meets the same NUL bytes.
    CLanguageTable language;
    ScriptedPrompter prompter;
    language.SetPrompter(&prompter);
    CStartupList list(folder.path(), language);
    list.ReadList();
    EXPECT_EQ(list.Descriptions(), (std::vector<std::string>{"Log "}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "The file " + folder.file("Startup.dat") +
                                          " holds NUL bytes: they were read as blanks, and are saved as blanks.");
    ASSERT_TRUE(list.WriteList());
    // The lone NUL has become a line with one blank. It is no entry, so it is kept and written
    // after the entry.
    EXPECT_EQ(folder.read("Startup.dat"), FormatStartupLine({"Log ", logBook.string(), "-v"}) + " \r\n");
    // The saved file holds blanks instead of NUL bytes, so reading it again must add no second
    // message.
    list.ReadList();
    EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST(LaunchStartupPrograms, NoListStartsNothing)
{
    // Nothing is compared here: both calls only have to return normally, first without a list and
    // then without even the folder.
    TempFolder folder;
    LaunchStartupPrograms(folder.path());
    LaunchStartupPrograms(folder.file("no such folder/"));
}

TEST(AppendStartupEntry, AppendsLinesAndMakesTheFile)
{
    TempFolder folder;
    std::string error;
    const std::string path = folder.file("Startup.dat");
    // The same entry is appended twice on purpose: appending does not look for duplicates, unlike
    // SaveEntry, which replaces matches.
    ASSERT_TRUE(AppendStartupEntry(path, {"P", "/p", ""}, error));
    ASSERT_TRUE(AppendStartupEntry(path, {"P", "/p", ""}, error));
    EXPECT_EQ(folder.read("Startup.dat"), "\"P\"=\"/p\"=\"\"\r\n\"P\"=\"/p\"=\"\"\r\n");
    // A last line without its end is ended first.
    folder.write("Startup.dat", "\"A\"=\"/a\"=\"\"");
    // Without the added CRLF the new entry would run on from the old one in a single line.
    ASSERT_TRUE(AppendStartupEntry(path, {"P", "/p", ""}, error));
    EXPECT_EQ(folder.read("Startup.dat"), "\"A\"=\"/a\"=\"\"\r\n\"P\"=\"/p\"=\"\"\r\n");
    // Appending creates a missing file but not a missing folder, and the failure is told through
    // the error text.
    EXPECT_FALSE(AppendStartupEntry(folder.file("no folder/Startup.dat"), {"P", "/p", ""}, error));
    EXPECT_FALSE(error.empty());
}

// Gives each editor test its own folder and a prompter that records messages and plays back
// answers. Editor() only builds the list; a test that needs the file's entries must call ReadList
// itself.
class StartupEditor : public ::testing::Test {
protected:
    void SetUp() override { m_language.SetPrompter(&m_prompter); }
    CStartupList Editor() { return CStartupList(m_folder.path(), m_language); }
    std::vector<std::string> Descriptions(const CStartupList& list)
    {
        std::vector<std::string> out;
        for (const auto& e : list.Entries())
            out.push_back(e.description);
        return out;
    }

    TempFolder m_folder;
    CLanguageTable m_language;
    ScriptedPrompter m_prompter;
};

// Lines that are no entry are kept as they are, after the entries.
TEST_F(StartupEditor, EmptyArgumentsShowAsABlankAndAreWrittenBackSoWithTheOtherLinesAfter)
{
    // The line with an empty description parses as no entry but is still kept. The wholly empty
    // line is the one that disappears on writing.
    m_folder.write("Startup.dat",
                   "\"A\"=\"/a\"=\"\"\r\nnot a line\r\n\r\n\"\"=\"/x\"=\"\"\n\"B\"=\"/b\"=\"-q\"\rlast ~ odd");
    auto list = Editor();
    list.ReadList();
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.Selected(), (StartupEntry{"A", "/a", " "}));
    ASSERT_TRUE(list.WriteList());
    // Entries come first and the other lines follow in their old order, all now ended by CRLF
    // whatever they ended with before.
    EXPECT_EQ(m_folder.read("Startup.dat"), "\"A\"=\"/a\"=\" \"\r\n\"B\"=\"/b\"=\"-q\"\r\n"
                                            "not a line\r\n\"\"=\"/x\"=\"\"\r\nlast ~ odd\r\n");

    // With every entry deleted they go beside the file, never lost.
    m_folder.write("Startup.dat", "\"A\"=\"/a\"=\"\"\r\nnot a line\r\nlast ~ odd");
    // Reading again replaces what the list held, including the other lines from the first file.
    list.ReadList();
    m_prompter.answers = {IDYES};
    list.DeleteEntry("A");
    ASSERT_TRUE(list.WriteList());
    EXPECT_EQ(m_folder.read("Startup.dat"), "");
    EXPECT_EQ(m_folder.read("Startup.dat.stray"), "not a line\r\nlast ~ odd\r\n");
    EXPECT_EQ(m_prompter.shown.back().text, "No record is left in the file " + m_folder.file("Startup.dat") +
                                                ": its other lines were kept in " +
                                                m_folder.file("Startup.dat.stray") + ".");
}

TEST_F(StartupEditor, SaveRemovesEveryEntryItsDescriptionBegins)
{
    m_folder.write("Startup.dat", FormatStartupLine({"Log", "/l", ""}) + FormatStartupLine({"Other", "/o", ""}) +
                                      FormatStartupLine({"LOGGER", "/g", ""}));
    auto list = Editor();
    list.ReadList();
    // Matching ignores case and compares only the beginning: "lo" begins both Log and LOGGER, so
    // both go. The new entry is added at the end, after Other, and becomes the selection at index
    // 1.
    ASSERT_TRUE(list.SaveEntry({"lo", "/new", "x"}));
    EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"Other", "lo"}));
    EXPECT_EQ(list.GetCurSel(), 1);

    // An empty description begins every description, so accepting it would match the whole list;
    // it is refused and both entries stay.
    EXPECT_FALSE(list.SaveEntry({"", "/p", ""}));
    ASSERT_EQ(m_prompter.shown.size(), 1u);
    EXPECT_EQ(m_prompter.shown[0].text, "Description not valid.");
    EXPECT_EQ(list.Entries().size(), 2u);
}

TEST_F(StartupEditor, DeleteAsksAndSelectsTheEntryAtTheFirstMatchesPlace)
{
    m_folder.write("Startup.dat", FormatStartupLine({"A", "/a", ""}) + FormatStartupLine({"Bx", "/b", ""}) +
                                      FormatStartupLine({"C", "/c", ""}) + FormatStartupLine({"by", "/b", ""}));
    auto list = Editor();
    list.ReadList();
    m_prompter.answers = {IDNO};
    EXPECT_FALSE(list.DeleteEntry("b"));
    EXPECT_EQ(list.Entries().size(), 4u);
    // The question quotes the text passed in, not the descriptions that match it.
    EXPECT_EQ(m_prompter.shown.back().text, "Delete <b> from startup program group ?");

    m_prompter.answers = {IDYES};
    EXPECT_TRUE(list.DeleteEntry("b"));
    // "b" matches Bx at index 1 and by at index 3. With both gone, index 1 is C, which becomes the
    // selection.
    EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(list.GetCurSel(), 1);

    // An empty description matches every entry.
    m_prompter.answers = {IDYES};
    EXPECT_TRUE(list.DeleteEntry(""));
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(StartupEditor, CancelClosesOnEveryAnswerButNo)
{
    auto list = Editor();
    // One answer is used up by each ConfirmCancel call, in this order. The question comes even
    // though the list was neither read nor changed.
    m_prompter.answers = {IDNO, IDYES, IDCANCEL};
    EXPECT_FALSE(list.ConfirmCancel());
    EXPECT_TRUE(list.ConfirmCancel());
    EXPECT_TRUE(list.ConfirmCancel());
    EXPECT_EQ(m_prompter.shown[0].text, "Exit without saving");
}

TEST_F(StartupEditor, AListThatCannotBeWrittenSaysWhy)
{
    CStartupList list(m_folder.file("no such folder/"), m_language);
    // Saving an entry does not touch the disk, so it succeeds without the folder; the error
    // appears only at WriteList.
    ASSERT_TRUE(list.SaveEntry({"B", "/b", ""}));
    EXPECT_FALSE(list.WriteList());
    ASSERT_EQ(m_prompter.shown.size(), 1u);
    EXPECT_EQ(m_prompter.shown[0].text, "Error " + m_folder.file("no such folder/Startup.dat") +
                                            ": No such file or directory\nThe changes won't be saved");
    EXPECT_EQ(m_prompter.shown[0].flags, MB_OK | MB_ICONSTOP);
}

// A list that cannot be written leaves the old file whole.
TEST_F(StartupEditor, AFailedWriteKeepsTheOldFile)
{
    // Root is not bound by the folder's permission bits, so the write would succeed and the test
    // would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string old = FormatStartupLine({"A", "/a", ""});
    m_folder.write("Startup.dat", old);
    auto list = Editor();
    list.ReadList();
    ASSERT_TRUE(list.SaveEntry({"B", "/b", ""}));
    ::chmod(m_folder.root().c_str(), 0500);
    // Mode 0500 forbids creating or renaming files in the folder, though the old file itself stays
    // writable. The mode is put back right after, before any check can end the test, so the folder
    // can be cleaned up.
    EXPECT_FALSE(list.WriteList());
    ::chmod(m_folder.root().c_str(), 0700);
    EXPECT_EQ(m_folder.read("Startup.dat"), old);
}


TEST_F(StartupEditor, AListNotInTheFormatIsSetAsideOnceWhetherEditedOrAddedTo)
{
    using namespace std::string_literals;
    const std::string utf16 = "\xff\xfe\"\0A\0\"\0=\0"s;
    m_folder.write("Startup.dat", utf16);
    auto list = Editor();
    list.ReadList();
    EXPECT_TRUE(list.Entries().empty());
    ASSERT_EQ(m_prompter.shown.size(), 1u);
    EXPECT_NE(m_prompter.shown[0].text.find(m_folder.file("Startup.dat.unreadable")), std::string::npos);
    // After the old file is set aside the list is empty but usable, and writing it makes a new
    // Startup.dat without a second message.
    ASSERT_TRUE(list.SaveEntry({"B", "/b", "x"}));
    ASSERT_TRUE(list.WriteList());
    EXPECT_EQ(m_folder.read("Startup.dat.unreadable"), utf16);
    EXPECT_EQ(m_folder.read("Startup.dat"), FormatStartupLine({"B", "/b", "x"}));
    EXPECT_EQ(m_prompter.shown.size(), 1u);

    // The plug-in manager's copy into the list: never appended to such a file.
    m_folder.write("Startup.dat", "\x7f" "ELF\0\0"s);
    std::string error;
    DataFileCheck check;
    ASSERT_TRUE(AppendStartupEntry(m_folder.file("Startup.dat"), {"P", "/p", ""}, error, &check));
    // The name ending in .unreadable is still taken by the first file, so a number is added rather
    // than overwriting it. Here the new name comes back through check, not through a prompt.
    EXPECT_EQ(check.keptAs, m_folder.file("Startup.dat.unreadable-2"));
    EXPECT_EQ(m_folder.read("Startup.dat.unreadable-2"), "\x7f" "ELF\0\0"s);
    EXPECT_EQ(m_folder.read("Startup.dat"), FormatStartupLine({"P", "/p", ""}));

    // Random bytes without a NUL are no list either.
    for (const unsigned seed : test::kRandomFileSeeds) {
        // Freeing the first name and clearing the prompts lets each seed expect the same file name
        // and exactly one message.
        std::filesystem::remove(m_folder.file("Startup.dat.unreadable"));
        m_prompter.shown.clear();
        const std::string bytes = test::RandomBytesWithoutNul(seed);
        m_folder.write("Startup.dat", bytes);
        list.ReadList();
        EXPECT_TRUE(list.Entries().empty());
        EXPECT_EQ(m_prompter.shown.size(), 1u);
        EXPECT_EQ(m_folder.read("Startup.dat.unreadable"), bytes);
    }
}

} // namespace
} // namespace talvoro
