#include "memories/MemoryMessage.h"

#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(MemoryMessage, ErrorsAndOtherBoxesCarryTheirCaptions)
{
    const struct {
        unsigned flags;
        const char* caption;
    } cases[] = {
        {MB_OK | MB_ICONSTOP, "Talvoro - ERROR"},
        {MB_YESNO | MB_ICONQUESTION, "Talvoro - ATTENTION"},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, "Talvoro - ATTENTION"},
        {MB_ICONINFORMATION, "Talvoro - ATTENTION"},
        {MB_OK, "Talvoro - ATTENTION"},
    };
    CLanguageTable language;
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        prompter.answers = {IDNO};
        EXPECT_EQ(MemoryMessageBox(prompter, language, "text", c.flags), IDNO);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].caption, c.caption) << c.flags;
        EXPECT_EQ(prompter.shown[0].flags, c.flags);
        EXPECT_EQ(prompter.shown[0].text, "text");
    }
}

} // namespace
} // namespace talvoro
