#include "memories/MemoryMessage.h"

#include "core/LanguageTable.h"
#include "platform/Prompter.h"

namespace talvoro {

int MemoryMessageBox(Prompter& prompter, const CLanguageTable& language, const std::string& text, unsigned flags)
{
    const unsigned caption = (flags & MB_ICONMASK) == MB_ICONSTOP ? kStrCaptionError : kStrCaptionAttention;
    return prompter.messageBoxWithCaption(text, language.LoadTranslatedString(caption), flags, 0);
}

} // namespace talvoro
