#include "link/PortList.h"

#include "core/Profile.h"
#include "link/ComPortMap.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <fmt/format.h>

namespace talvoro {

std::vector<std::string> g_comPortDescriptions;
std::vector<std::string> g_comPortNames;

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
        std::error_code ec;
        if (!ports.count(n) && std::filesystem::exists(path, ec))
            ports[n] = path;
    }
    for (const auto& [n, friendly] : ports)
        if (!AddPortToLists(fmt::format("COM{}", n), friendly))
            break;
    return ok;
}

} // namespace talvoro
