/*
 * Turns the driver setting into a serial port, a library file or nothing, then loads and starts
 * the library. SelectLink parses the text, builds the path and loads the file; StartDriverLink
 * comes after it on the same DriverApi and turns the library's first status into flags for the
 * link.
 */
#include "link/DriverLink.h"

#include "core/LanguageTable.h"
#include "link/DriverApi.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace talvoro {

namespace {

constexpr unsigned kIdsDriverError = 1305;

} // namespace

DriverSetting ParseDriverSetting(std::string_view setting)
{
    DriverSetting result;
    if (setting.size() < 3)
        return result;
    // "COM3" ends here as a serial port; "COM0" goes on to the dash search and, having no dash,
    // names nothing.
    if (setting.substr(0, 3) == "COM" && setting.size() > 3 && setting[3] >= '1' && setting[3] <= '9') {
        result.kind = DriverSetting::Serial;
        return result;
    }
    const std::size_t dash = setting.find('-');
    if (dash == std::string_view::npos || dash < 2)
        return result;
    // For "Abc.dll - Text" the dash is at index 8, so the first 7 characters remain: "Abc.dll",
    // which then becomes "Abc.so".
    std::string name(setting.substr(0, dash - 1));
    // A slash is refused so that the name cannot bring a path of its own into DriverLibraryPath.
    if (name.find('/') != std::string::npos)
        return result;
    if (EndsWithNoCase(name, ".dll"))
        name.replace(name.size() - 4, 4, ".so");
    result.kind = DriverSetting::Library;
    result.fileName = std::move(name);
    return result;
}

bool IsDummyDriver(std::string_view fileName)
{
    return fileName.size() == 11 && EndsWithNoCase(fileName, "QelDummy.so");
}

std::string DriverLibraryPath(const std::string& folder, const std::string& fileName)
{
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    return PathNoCase(PathNoCase(base, "Drivers") + '/', fileName);
}

bool SelectLink(DriverApi& api, std::string_view setting, const std::string& folder, bool* dummy)
{
    const DriverSetting parsed = ParseDriverSetting(setting);
    if (parsed.kind != DriverSetting::Library)
        return false;
    // Written before the load, so it is set even when loading fails; a setting that names no
    // library leaves it untouched.
    if (dummy)
        *dummy = IsDummyDriver(parsed.fileName);
    return api.LoadDriverDll(DriverLibraryPath(folder, parsed.fileName));
}

DriverStatus DecodeDriverStatus(int status)
{
    // A status of 14 gives value 4 with records set; a plain 4 gives the same value without it.
    if (status == -11 || status >= 10)
        return {status - 10, true};
    return {status, false};
}

DriverStart StartDriverLink(DriverApi& api, const DrvHost* host)
{
    DriverStart start;
    start.status = api.DrvInit(host);
    const DriverStatus decoded = DecodeDriverStatus(start.status);
    start.driverRecords = decoded.records;
    const int status = decoded.value;
    // A negative value keeps the default result, Failed, and the library is asked nothing more.
    if (status < 0)
        return start;
    if (status == 0) {
        start.result = DriverStart::NoRadio;
        return start;
    }
    start.result = DriverStart::Connected;
    start.driverAudio = api.DrvIsSupportAudio();
    start.driverPtt = api.DrvIsSupportPTT();
    start.offLine = status == 4;
    start.disableLocalRecorder = start.driverRecords && api.DrvDisableLocalRecorder();
    return start;
}

int AskDriverError(const CLanguageTable& language, const std::string& reason)
{
    const unsigned type = MB_YESNO | MB_ICONQUESTION;
    if (reason.empty())
        return language.MessageBoxId(kIdsDriverError, type);
    Prompter* prompter = language.GetPrompter();
    return prompter ? prompter->messageBox(reason + "\n\n" + language.GetString(kIdsDriverError), type, 0) : 0;
}

} // namespace talvoro
