#pragma once
// The serial devices of this machine: /dev/serial/by-id/* (the by-id name is
// the friendly name), then /dev/ttyUSB*, /dev/ttyACM* and the /dev/ttyS* that
// are real UARTs, each device once. The roots are parameters so that tests
// can walk a tree of their own.

#include <functional>
#include <string>
#include <vector>

namespace talvoro {

struct SerialDeviceInfo {
    std::string path;          // what the program opens (the by-id link when there is one)
    std::string friendlyName;  // the by-id name, or the device name
};

struct PortEnumerationRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    // Whether a ttyS device is a real UART when sysfs does not say: by default
    // TIOCGSERIAL answers with a port type other than unknown.
    std::function<bool(const std::string& devicePath)> isUart;
};

std::vector<SerialDeviceInfo> ListSerialDevices(const PortEnumerationRoots& roots = {});

// The TIOCGSERIAL test of a device path.
bool ProbeUart(const std::string& devicePath);

} // namespace talvoro
