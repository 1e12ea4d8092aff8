#include "audio/RecorderNames.h"

#include "platform/Text.h"

#include <array>

namespace talvoro {

std::string MakeAutoFileName(const std::tm& local)
{
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "QEL%y%m%d%H%M%S.WAV", &local);
    return std::string(text.data(), n);
}

std::string MakeAutoFileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MakeAutoFileName(local);
}

bool IsAutoFileName(const std::string& name) { return EqualNoCase(name, kAutoFileName); }

std::string NormaliseFileField(const std::string& text)
{
    if (text.empty())
        return kAutoFileName;
    if (IsAutoFileName(text) || text.find(".wav") != std::string::npos || text.find(".WAV") != std::string::npos)
        return text;
    return text + ".WAV";
}

std::string JoinFolder(const std::string& folder, const std::string& file)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + file;
    return folder + "/" + file;
}

} // namespace talvoro
