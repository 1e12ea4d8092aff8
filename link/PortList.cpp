/*
 * Turns the serial devices present and the numbers kept in the profile into the lines a port
 * dialog shows. EnumSerialPorts gathers ports by COM number and appends them through
 * AddPortToLists to two global lists, where equal indexes describe the same port; ComPortLines
 * then lays these over a fixed run from COM1 up. EnumComPortLines runs both steps and empties the
 * shared lists around them, since the enumeration only appends.
 */
#include "link/PortList.h"

#include "core/Profile.h"
#include "link/ComPortMap.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <fmt/format.h>

namespace talvoro {

namespace fs = std::filesystem;

std::vector<std::string> g_comPortDescriptions;
std::vector<std::string> g_comPortNames;

namespace {

// The name a mapped device is known by: its by-id name, else its path.
std::string MappedName(const std::string& path, const PortEnumerationRoots& roots)
{
    // With roots.dev at /dev, /dev/serial/by-id/x gives x, while /dev/ttyUSB0 stays whole.
    const fs::path p(path);
    return p.parent_path() == fs::path(roots.dev) / "serial" / "by-id" ? p.filename().string() : path;
}

// The number after the first three characters; 0 without digits.
int PortNumber(std::string_view name)
{
    if (name.size() <= 3)
        return 0;
    long long n = 0;
    for (std::size_t i = 3; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        n = n * 10 + (name[i] - '0');
        // Stopping here keeps a long run of digits from overflowing; the 0 matches no numbered
        // line, so ComPortLines appends such a port.
        if (n > 1000000)
            return 0;
    }
    return static_cast<int>(n);
}

} // namespace

bool AddPortToLists(const std::string& portName, const std::string& friendlyName)
{
    g_comPortDescriptions.push_back(fmt::format("{} - {} ", portName, friendlyName));
    g_comPortNames.push_back(portName);
    return true;
}

bool EnumSerialPorts(CProfile& profile, const PortEnumerationRoots& roots)
{
    CComPortMap map(profile);
    bool ok = true;
    // Keyed by number, so COM10 is listed after COM2, which sorting by name would reverse.
    std::map<int, std::string> ports;   // number -> friendly name
    for (const SerialDeviceInfo& device : ListSerialDevices(roots)) {
        const int n = map.Assign(device.path);
        if (n == 0) {
            ok = false;
            continue;
        }
        ports[n] = device.friendlyName;
    }
    for (const auto& [n, path] : map.Entries()) {
        // A device found above keeps its own friendly name.
        if (ports.count(n))
            continue;
        // With an error code exists does not throw, and a path that cannot be checked counts as
        // absent.
        std::error_code ec;
        // A stored choice stays listed while its device is away.
        ports[n] = MappedName(path, roots) + (fs::exists(path, ec) ? "" : std::string(kAbsentMark));
    }
    for (const auto& [n, friendly] : ports)
        if (!AddPortToLists(fmt::format("COM{}", n), friendly))
            break;
    return ok;
}

std::vector<PortLine> ComPortLines(int count, const std::vector<std::string>& descriptions,
                                   const std::vector<std::string>& names)
{
    std::vector<PortLine> lines;
    for (int n = 1; n <= count; ++n) {
        const std::string name = fmt::format("COM{}", n);
        lines.push_back({name, name});
    }
    const std::size_t found = std::min(descriptions.size(), names.size());
    for (std::size_t i = 0; i < found; ++i) {
        const int n = PortNumber(names[i]);
        // With count 4, COM2 replaces the line at index 1 and COM7 becomes a fifth line; of two
        // entries for COM2 the later one stays.
        if (n >= 1 && n <= count)
            lines[static_cast<std::size_t>(n - 1)] = {descriptions[i], names[i]};
        else
            lines.push_back({descriptions[i], names[i]});
    }
    return lines;
}

std::vector<PortLine> EnumComPortLines(int count, CProfile& profile, const PortEnumerationRoots& roots)
{
    g_comPortDescriptions.clear();
    g_comPortNames.clear();
    EnumSerialPorts(profile, roots);
    std::vector<PortLine> lines = ComPortLines(count, g_comPortDescriptions, g_comPortNames);
    g_comPortDescriptions.clear();
    g_comPortNames.clear();
    return lines;
}

int FindPortLine(const std::vector<PortLine>& lines, std::string_view name)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (EqualNoCase(lines[i].name, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace talvoro
