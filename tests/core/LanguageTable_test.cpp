/*
 * Checks CLanguageTable and its text helpers, from the raw bytes of a language file to the text a
 * caller gets. A load needs the marker in the first line, then turns quoted pairs into entries for
 * Translate; string numbers, message boxes and the Format calls give translated text from the same
 * table. Where no entry matches, or a translation's placeholders do not fit, the English text is
 * used.
 */
#include "core/LanguageTable.h"
#include "core/StringTable.h"
#include "platform/ScriptedPrompter.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

using namespace talvoro;
using talvoro::test::TempFolder;

namespace {

struct LanguageFixture : ::testing::Test {
    TempFolder dir;
    CLanguageTable table;

    // Puts the marker line in front of the body and ends every line with eol, the last one too.
    // Without a final LF, find gives npos and substr takes the rest of the body.
    int load(const std::string& body, const std::string& eol = "\n")
    {
        std::string text = "; " + LanguageFileMarker() + eol;
        std::size_t start = 0;
        while (start < body.size()) {
            std::size_t lf = body.find('\n', start);
            text += body.substr(start, lf - start) + eol;
            start = lf == std::string::npos ? body.size() : lf + 1;
        }
        dir.write("Test.lng", text);
        return table.LoadFile(dir.file("Test.lng"), true);
    }
};

TEST(LanguageText, UnescapeAndScramble)
{
    EXPECT_EQ(UnescapeText(R"(a\"b\'c\\d\ae\nf\tg\rh\bi\fj\vk)"), "a\"b'c\\d\ae\nf\tg\rh\bi\fj\vk");
    // An unknown escape loses both its characters. A backslash at the end is dropped after other
    // text, but stays when it is the whole text.
    EXPECT_EQ(UnescapeText(R"(a\xb)"), "ab");
    EXPECT_EQ(UnescapeText("ab\\"), "ab");
    EXPECT_EQ(UnescapeText("\\"), "\\");
    EXPECT_EQ(ScrambleText(ScrambleText("Marker text")), "Marker text");
    // Z is 0x5A, the first byte of the key, so the XOR gives zero and ends the text. Scrambling
    // twice therefore restores a text only if none of its bytes equals the key byte at its place.
    EXPECT_EQ(ScrambleText("Z"), "");
    EXPECT_EQ(ScrambleText(""), "");
    // Zero bytes give the key itself, byte 0 again at the ninth; a zero result ends the text.
    EXPECT_EQ(ScrambleText(std::string(9, '\0')), "\x5A\x13\xC7\xE2\x9B\x04\xD6\x6F\x5A");
    EXPECT_EQ(ScrambleText("A\x13" "B"), "\x1B");
    EXPECT_EQ(LanguageFileMarker(), "Talvoro Language File");
}

TEST_F(LanguageFixture, NoLanguagePassesTextsThrough)
{
    EXPECT_EQ(table.Translate("  Split  "), "  Split  ");
    EXPECT_FALSE(table.IsLoaded());
}

TEST_F(LanguageFixture, ParsesEntriesAsTheFormatSays)
{
    ASSERT_EQ(load("HELP=first.chm\n"
                   "\"Cancel\"=\"Annulla\"\n"
                   "  \"Close\"=\"\"\n"
                   "\"Close\"=\"Chiudi\"\n"
                   "\"Open\"=\"\n"
                   "\"Quit\"=\"Esci\n"
                   "\"Same\"=\"Same\"\n"
                   "\"Say \\\"hi\\\"\"=\"Di' \\\"ciao\\\"\"\n"
                   "a comment line\n"
                   "help=Italiano.chm\n"),
              0);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.Translate("Cancel"), "Annulla");
    EXPECT_EQ(table.Translate("  Cancel "), "Annulla");
    EXPECT_EQ(table.Translate("Close"), "Chiudi");  // the second line of the key
    EXPECT_EQ(table.Translate("Open"), "Open");     // opening quote only: no translation
    EXPECT_EQ(table.Translate("Quit"), "Esc");      // no closing quote: last character lost
    EXPECT_EQ(table.Translate("Same"), "Same");
    EXPECT_EQ(table.Translate("Say \"hi\""), "Di' \"ciao\"");
    // With a table loaded, blanks around the text are dropped for the search and stay off even
    // when nothing is found; with none loaded the text comes back untouched.
    EXPECT_EQ(table.Translate(" Untranslated "), "Untranslated");
    EXPECT_EQ(table.Translate("cancel"), "cancel");
    EXPECT_EQ(table.GetHelpName(), "Italiano.chm");
    EXPECT_EQ(table.GetFileName(), dir.file("Test.lng"));
}

TEST_F(LanguageFixture, CrLfFileGivesTheSameTable)
{
    std::string body = "\"Cancel\"=\"Annulla\"\n\"Quit\"=\"Esci\"\n";
    // A CR left on the line would be cut off as the last character in place of the closing quote,
    // and the quote would stay in the translation.
    ASSERT_EQ(load(body, "\r\n"), 0);
    EXPECT_EQ(table.Translate("Cancel"), "Annulla");
    EXPECT_EQ(table.Translate("Quit"), "Esci");
}

TEST_F(LanguageFixture, OnlyTheLastRunOfACharacterIsSearched)
{
    // The search covers one run of neighbouring entries whose keys begin with the same letter,
    // case ignored. Banana splits the A entries in two, and the later run, Avocado, hides apple,
    // so a file has to keep such keys together.
    ASSERT_EQ(load("\"apple\"=\"mela\"\n\"Banana\"=\"banana!\"\n\"Avocado\"=\"avocado!\"\n"), 0);
    EXPECT_EQ(table.Translate("apple"), "apple");
    EXPECT_EQ(table.Translate("Banana"), "banana!");
    EXPECT_EQ(table.Translate("Avocado"), "avocado!");
}

TEST_F(LanguageFixture, HighBytesAndOddLinesAreSafe)
{
    // First bytes such as 0xC3 and 0xFF are negative where char is signed, so they need an
    // unsigned conversion before they can serve as an index. The short and keyless lines must not
    // stop the entries after them.
    ASSERT_EQ(load("\"\xC3\xA9t\xC3\xA9\"=\"summer\"\n"
                   "\"=\"\n"
                   "\"\"=\"nothing\"\n"
                   "x\"=\n"
                   "\"\xFF\"=\"\xFE\xFD\"\n"
                   "\"\xE9l\xE8ve\"=\"pupil\"\n"),
              0);
    EXPECT_EQ(table.Translate("\xC3\xA9t\xC3\xA9"), "summer");
    EXPECT_EQ(table.Translate("\xFF"), "\xFE\xFD");
    EXPECT_EQ(table.Translate("\xE9l\xE8ve"), "pupil");
}

TEST_F(LanguageFixture, LoadResults)
{
    EXPECT_EQ(table.LoadFile(dir.file("missing.lng"), true), kLoadFileNotFound);
    EXPECT_EQ(table.LoadFile(dir.path(), true), kLoadAccessDenied);
    dir.write("NoMarker.lng", "just a line\n\"Cancel\"=\"Annulla\"\n");
    EXPECT_EQ(table.LoadFile(dir.file("NoMarker.lng"), true), kLoadNoMarker);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Translate("Cancel"), "Cancel");
    dir.write("Empty.lng", "");
    EXPECT_EQ(table.LoadFile(dir.file("Empty.lng"), true), kLoadNoMarker);

    table.SetHelpFile(dir.file("Talvoro.chm"));
    // The load succeeds with 0, but a file without entries does not count as loaded. Its HELP name
    // is used all the same.
    ASSERT_EQ(load("HELP=English.chm\n; only comments\n"), 0);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetHelpFile(), dir.file("English.chm"));
}

TEST_F(LanguageFixture, HugeLinesAndFilesAreRefused)
{
    // A line of the bound is read; one byte more refuses the whole file and
    // empties the table loaded before.
    const std::string frame = "\"Cancel\"=\"\"";
    const std::string longest(kMaxLanguageLineBytes - frame.size(), 'a');
    ASSERT_EQ(load("\"Cancel\"=\"" + longest + "\""), 0);
    EXPECT_EQ(table.Translate("Cancel"), longest);
    EXPECT_EQ(load("\"Cancel\"=\"" + longest + "a\"\n\"OK\"=\"Va bene\""), kLoadTooLarge);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Translate("Cancel"), "Cancel");
    EXPECT_EQ(table.Translate("OK"), "OK");

    // Short lines that add up to more than the file bound.
    std::string many;
    while (many.size() <= kMaxLanguageFileBytes)
        many += "\"Cancel\"=\"Annulla\"\n";
    EXPECT_EQ(load(many), kLoadTooLarge);
    EXPECT_FALSE(table.IsLoaded());
}

TEST_F(LanguageFixture, FindsLanguageFilesWithTheMarker)
{
    std::string marker = LanguageFileMarker();
    dir.write("zeta.lng", marker + "\n");
    dir.write("Alpha.LNG", "x " + marker + " y\r\n");
    // The marker counts in the first line only, though other text may stand around it, as in
    // Alpha.LNG.
    dir.write("bad.lng", "no marker\n" + marker + "\n");
    dir.write("other.txt", marker + "\n");
    std::vector<std::string> names;
    EXPECT_TRUE(table.ListLanguageNames(dir.path().substr(0, dir.path().size() - 1), names));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "zeta"}));
    EXPECT_EQ(table.GetFoundFile(0), dir.file("Alpha.LNG"));
    EXPECT_EQ(table.GetFoundFile(2), "");

    TempFolder empty;
    EXPECT_FALSE(table.FindLanguageFiles(empty.path()));
    EXPECT_EQ(table.GetFoundCount(), 0u);
}

TEST_F(LanguageFixture, StringTableEntriesAndMessageBoxes)
{
    EXPECT_STREQ(LookupString(2000), "Split");
    EXPECT_STREQ(LookupString(2010), "Info");
    EXPECT_EQ(LookupString(1), nullptr);
    EXPECT_EQ(table.GetString(1), "");
    EXPECT_EQ(table.MessageBoxId(194, MB_ICONSTOP), 0); // no prompter: nothing shown

    ScriptedPrompter prompter;
    prompter.answers = {IDNO};
    table.SetPrompter(&prompter);
    ASSERT_EQ(load("\"Skeds\"=\"Appuntamenti\"\n\"Dummy Mode\"=\"Modo finto\"\n"), 0);
    EXPECT_EQ(table.GetString(2004), "Appuntamenti");
    EXPECT_EQ(table.MessageBoxId(196, MB_YESNO | MB_ICONQUESTION, 42), IDNO);
    EXPECT_EQ(table.MessageBoxText("Skeds", MB_OK), IDOK);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Modo finto");
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(prompter.shown[0].helpId, 42u);
    EXPECT_EQ(prompter.shown[1].text, "Appuntamenti");
}

TEST_F(LanguageFixture, FormattingFallsBackToEnglishOnMismatchedConversions)
{
    // 1206 "Page %d of %d", 1250 "PTT enabled on %s: %s", 177 "Valid value from %1 to %2".
    EXPECT_EQ(table.FormatId(1206, 2, 5), "Page 2 of 5");
    // A translation gives way to the English text when its placeholders take other arguments: %s
    // and %n for two %d, %s for %02d, or a %3 the English lacks. Another width, %5d for %d, is
    // accepted, and numbered inserts may change places.
    ASSERT_EQ(load("\"Page %d of %d\"=\"Pagina %s di %n\"\n"
                   "\"PTT enabled on %s: %s\"=\"PTT su %s: %s\"\n"
                   "\"Valid value from %1 to %2\"=\"Da %2 a %1 validi\"\n"
                   "\"%02d\"=\"%s\"\n"
                   "\"Error %d from audio device\"=\"Errore %5d del dispositivo\"\n"
                   "\"Serial port COM:%1 not working.\\n\\nSet now ?\"=\"Porta %1 %3\"\n"),
              0);
    EXPECT_EQ(table.FormatId(1206, 2, 5), "Page 2 of 5");
    EXPECT_EQ(table.FormatId(1250, "COM3", "RTS"), "PTT su COM3: RTS");
    EXPECT_EQ(table.FormatId(1286, 7), "Errore     7 del dispositivo");
    EXPECT_EQ(table.FormatText("%02d", 7), "07");
    EXPECT_EQ(table.FormatMessageId(177, "1", "9"), "Da 9 a 1 validi");
    EXPECT_EQ(table.FormatMessageId(177, 1, 9), "Da 9 a 1 validi");
    std::string out;
    table.FormatString1(out, 103, "4");
    EXPECT_EQ(out, "Serial port COM:4 not working.\n\nSet now ?");
    table.FormatString2(out, 177, "a", "b");
    EXPECT_EQ(out, "Da b a a validi");
}

TEST(TextFormat, ConversionsNeverReadMissingOrWrongArguments)
{
    EXPECT_EQ(FormatPrintf("%d%% of %s", {50}), "50% of %s");
    EXPECT_EQ(FormatPrintf("%s", {12}), "%s");
    // %n is left as text but still uses up its argument, so %d prints the 2.
    EXPECT_EQ(FormatPrintf("%n%d", {1, 2}), "%n2");
    EXPECT_EQ(FormatPrintf("%*d", {3, 4}), "%*d");
    // %ld takes the low 32 bits as signed, as long has 32 bits on Windows; %I64d below keeps all
    // 64.
    EXPECT_EQ(FormatPrintf("%ld", {std::int64_t{4294967295LL}}), "-1");
    EXPECT_EQ(FormatPrintf("%I64d %5.1f %-4s| %X %c", {std::int64_t{1} << 40, 2.25, "ab", 255u, 65}),
              "1099511627776   2.2 ab  | FF A");
    // %3 has no argument and stays as written, %n gives CR LF, and %0 ends the text, so tail is
    // dropped.
    EXPECT_EQ(FormatMessageText("%1 %3 %2!d! %% %n%0tail", {"a", 5}), "a %3 5 % \r\n");
    EXPECT_EQ(PrintfSignature("%d %s %5.2f %%"), "isf");
    // The signature is ordered by insert number and names a repeated insert once, so a translation
    // that swaps %1 and %2 still matches.
    EXPECT_EQ(MessageSignature("%2!d! %1 %1"), "1s2i");
}

} // namespace
