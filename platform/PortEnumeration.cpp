/*
 * Lists serial devices in two passes: the links under serial/by-id, then the ttyUSB, ttyACM and
 * ttyS nodes that no link led to. The resolved targets of the links connect the passes, so the
 * links must come first. A folder that cannot be read adds no names and raises no error.
 */
#include "platform/PortEnumeration.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/serial.h>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>

namespace talvoro {

namespace fs = std::filesystem;

namespace {

// Names in a folder starting with prefix, sorted by name with numbers in
// numeric order (ttyUSB2 before ttyUSB10).
std::vector<std::string> Names(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    // Comparing lengths first gives numeric order for names with the same prefix and no leading
    // zeros. The by-id names, listed with an empty prefix, come out shortest first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

bool IsUartFromSys(const PortEnumerationRoots& roots, const std::string& name, const std::string& devicePath)
{
    // The type in sysfs is preferred because reading it does not open the device; the probe is
    // used only when no number can be read.
    std::ifstream typeFile(fs::path(roots.sys) / "class" / "tty" / name / "type");
    int type = 0;
    if (typeFile >> type)
        return type != 0;   // 0 is PORT_UNKNOWN
    return roots.isUart ? roots.isUart(devicePath) : ProbeUart(devicePath);
}

std::string Canonical(const fs::path& p)
{
    std::error_code ec;
    const fs::path c = fs::canonical(p, ec);
    return ec ? p.string() : c.string();
}

} // namespace

bool ProbeUart(const std::string& devicePath)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    serial_struct info{};
    const bool uart = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return uart;
}

std::vector<SerialDeviceInfo> ListSerialDevices(const PortEnumerationRoots& roots)
{
    std::vector<SerialDeviceInfo> found;
    std::set<std::string> targets;   // devices already listed through a by-id link
    const fs::path byId = fs::path(roots.dev) / "serial" / "by-id";
    for (const std::string& name : Names(byId, "")) {
        const fs::path link = byId / name;
        std::error_code ec;
        if (!fs::exists(link, ec))
            continue;   // a dangling link: the device has gone
        // A link that resolves to /dev/ttyUSB0 puts that path in the set, and the second pass then
        // skips ttyUSB0.
        targets.insert(Canonical(link));
        found.push_back({link.string(), name});
    }
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const std::string& name : Names(roots.dev, prefix)) {
            const fs::path device = fs::path(roots.dev) / name;
            if (targets.count(Canonical(device)))
                continue;
            // ttyS nodes can exist without hardware behind them, so they need proof of a UART.
            // This follows the target check, so a device already listed is not probed.
            if (std::string(prefix) == "ttyS" && !IsUartFromSys(roots, name, device.string()))
                continue;
            found.push_back({device.string(), device.string()});
        }
    }
    return found;
}

} // namespace talvoro
