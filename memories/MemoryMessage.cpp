/*
 * Shows message boxes for the memory windows and puts channel numbers into translated strings;
 * TellRefusedChannels joins its list into one text and shows it through MemoryMessageBox as an
 * error.
 */
#include "memories/MemoryMessage.h"

#include "core/LanguageTable.h"
#include "memories/RadioMemoryFile.h"
#include "platform/Prompter.h"

namespace talvoro {

int MemoryMessageBox(Prompter& prompter, const CLanguageTable& language, const std::string& text, unsigned flags)
{
    // The icon is a code within the masked bits, not a single flag, so the whole field is
    // compared.
    const unsigned caption = (flags & MB_ICONMASK) == MB_ICONSTOP ? kStrCaptionError : kStrCaptionAttention;
    return prompter.messageBoxWithCaption(text, language.LoadTranslatedString(caption), flags, 0);
}

void TellRefusedChannels(Prompter& prompter, const CLanguageTable& language, const std::vector<int>& channels)
{
    if (channels.empty())
        return;
    std::string list;
    for (const int channel : channels)
        list += (list.empty() ? "" : ", ") + ChannelText(channel);
    MemoryMessageBox(prompter, language, language.FormatString1(kStrRefusedChannels, list), MB_OK | MB_ICONSTOP);
}

std::string ChannelMessage(const CLanguageTable& language, unsigned id, int channel)
{
    return language.FormatString1(id, ChannelText(channel));
}

} // namespace talvoro
