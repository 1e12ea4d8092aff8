#pragma once
// The COM ports the port settings dialog lists: "%s - %s " (port name and
// friendly name) in g_comPortDescriptions and "%s" (port name) in
// g_comPortNames, in the same order. UI thread only.

#include "platform/PortEnumeration.h"

#include <string>
#include <vector>

namespace talvoro {

class CProfile;

extern std::vector<std::string> g_comPortDescriptions;
extern std::vector<std::string> g_comPortNames;

// Appends one port to both lists; true lets the enumeration go on.
bool AddPortToLists(const std::string& portName, const std::string& friendlyName);

// Lists every serial device, giving each device seen for the first time the
// lowest free COM number in the profile's "Ports" map, and the devices written
// into the map by hand that exist (friendly name: their path). By COM number.
// Appends to the lists without emptying them. False when a number could not
// be stored (the ports found so far stay listed).
bool EnumSerialPorts(CProfile& profile, const PortEnumerationRoots& roots = {});

} // namespace talvoro
