/*
 * Checks the dialogue around creating a folder: which questions and messages EnsureFolderExists
 * shows, and what it returns after each answer. A scripted prompter takes the place of the message
 * box, and a temporary folder receives what is created. The results told apart are 0 for a folder
 * that exists or was created, -1 for a refusal, 1 for an invalid path and 2 for a failed creation.
 */
#include "common/TempFolder.h"
#include "controls/FolderCheck.h"
#include "core/LanguageTable.h"
#include "platform/Prompter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

// Answers each question with the next scripted button and keeps the texts.
class Answers : public Prompter {
public:
    explicit Answers(std::vector<int> replies) : m_replies(std::move(replies)) {}
    int messageBox(const std::string& text, unsigned flags, unsigned) override
    {
        texts.push_back(text);
        flags_.push_back(flags);
        // With the script used up the answer is IDOK, so a plain message needs no scripted reply.
        if (m_replies.empty())
            return IDOK;
        int r = m_replies.front();
        m_replies.erase(m_replies.begin());
        return r;
    }
    std::vector<std::string> texts;
    std::vector<unsigned> flags_;

private:
    std::vector<int> m_replies;
};

TEST(FolderCheckEnsure, AsksOnceAndCreatesTheWholePath)
{
    test::TempFolder temp;
    CLanguageTable table;
    // A single reply is enough, since the second call below must not ask.
    Answers yes({IDYES});
    // Neither "a" nor "a/b" exists yet, so one yes has to create both levels.
    const std::string path = temp.file("a/b");
    EXPECT_EQ(FolderCheck::EnsureFolderExists(path, table, yes), 0);
    ASSERT_EQ(yes.texts.size(), 1u);
    EXPECT_EQ(yes.texts[0], "Folder < " + path + " > does not exist, create ?");
    EXPECT_EQ(yes.flags_[0], MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(fs::is_directory(path));
    // Existing now: no question.
    EXPECT_EQ(FolderCheck::EnsureFolderExists(path, table, yes), 0);
    EXPECT_EQ(yes.texts.size(), 1u);
}

TEST(FolderCheckEnsure, NoCreatesNothingAndErrorsAreReported)
{
    test::TempFolder temp;
    CLanguageTable table;
    Answers no({IDNO});
    EXPECT_EQ(FolderCheck::EnsureFolderExists(temp.file("x"), table, no), -1);
    EXPECT_FALSE(fs::exists(temp.file("x")));

    Answers ok({});
    // An invalid path is reported without asking first, hence the one text and the empty script.
    EXPECT_EQ(FolderCheck::EnsureFolderExists("relative", table, ok), 1);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Folder < relative > not valid.");
    EXPECT_EQ(ok.flags_[0], MB_OK | MB_ICONEXCLAMATION);

    // A regular file as the parent makes the creation fail whatever rights the user has, root
    // included.
    temp.write("file", "");
    Answers yes({IDYES});
    EXPECT_EQ(FolderCheck::EnsureFolderExists(temp.file("file/sub"), table, yes), 2);
    // The first text is the question, answered with yes; the second is the error message, answered
    // by the default IDOK.
    ASSERT_EQ(yes.texts.size(), 2u);
    EXPECT_EQ(yes.texts[1], "Folder < " + temp.file("file/sub") + " > cannot be created.");
}

} // namespace
} // namespace talvoro
