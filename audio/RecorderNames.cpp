/*
 * Makes and normalises the names of recording files and joins them to folders. A new automatic
 * name is formed from a time and moved on second by second while the folder already has that file.
 */
#include "audio/RecorderNames.h"

#include "platform/Text.h"

#include <array>
#include <filesystem>

namespace talvoro {

namespace {

// How many seconds on a new automatic name is looked for; a folder full to
// there gets the last one.
constexpr std::time_t kMaxAutoNameSteps = 3600;

} // namespace

std::string MakeAutoFileName(const std::tm& local)
{
    std::array<char, 32> text{};
    // 5 March 2024, 14:07:09 gives "QEL240305140709.WAV", 19 characters, which fits the buffer
    // with its end mark.
    const std::size_t n = std::strftime(text.data(), text.size(), "QEL%y%m%d%H%M%S.WAV", &local);
    return std::string(text.data(), n);
}

std::string NewAutoFileName(const std::string& folder, std::time_t now)
{
    std::string name;
    for (std::time_t t = now; t < now + kMaxAutoNameSteps; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        name = MakeAutoFileName(local);
        std::error_code ec;
        // A lookup that fails counts as "not there" and ends the search with this name instead of
        // throwing.
        if (!std::filesystem::exists(JoinFolder(folder, name), ec))
            break;
    }
    return name;
}

bool IsAutoFileName(const std::string& name) { return EqualNoCase(name, kAutoFileName); }

std::string NormaliseFileField(const std::string& text)
{
    if (text.empty())
        return kAutoFileName;
    // "auto" is kept as typed, and "CQ" goes on to become "CQ.WAV".
    if (IsAutoFileName(text) || text.find(".wav") != std::string::npos || text.find(".WAV") != std::string::npos)
        return text;
    return text + ".WAV";
}

std::string JoinFolder(const std::string& folder, const std::string& file)
{
    // An empty folder yields the bare name, since a separator would make it a path from the root.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + file;
    return folder + "/" + file;
}

} // namespace talvoro
