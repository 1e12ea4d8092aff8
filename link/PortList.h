#pragma once
// The COM ports the port and PTT settings dialogs list (and the configuration
// dialog shows below its summaries): "%s - %s " (port name and friendly name)
// in g_comPortDescriptions and "%s" (port name) in g_comPortNames, in the same
// order. UI thread only.

#include "platform/PortEnumeration.h"

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CProfile;

extern std::vector<std::string> g_comPortDescriptions;
extern std::vector<std::string> g_comPortNames;

// Follows the friendly name of a mapped device that is not there now.
inline constexpr std::string_view kAbsentMark = " (not present)";

// Appends one port to both lists; true lets the enumeration go on.
bool AddPortToLists(const std::string& portName, const std::string& friendlyName);

// Lists every serial device, giving each device seen for the first time the
// lowest free COM number in the profile's "Ports" map, and every other number
// of the map (friendly name: its by-id name, else its path, followed by
// kAbsentMark when the device is not there). By COM number. Appends to the
// lists without emptying them. False when a number could not be stored (the
// ports found so far stay listed).
bool EnumSerialPorts(CProfile& profile, const PortEnumerationRoots& roots = {});

// One line of a COM-port list: the text shown and the plain port name.
struct PortLine {
    std::string text;
    std::string name;
};

// COM1 to COM<count>, a port of 1..count showing its description in its own
// line; the other ports are appended in the order given.
std::vector<PortLine> ComPortLines(int count, const std::vector<std::string>& descriptions,
                                   const std::vector<std::string>& names);
// ComPortLines over an enumeration; the global lists are emptied before and after.
std::vector<PortLine> EnumComPortLines(int count, CProfile& profile, const PortEnumerationRoots& roots = {});

// The first line whose plain name is name (case ignored), or -1.
int FindPortLine(const std::vector<PortLine>& lines, std::string_view name);

} // namespace talvoro
