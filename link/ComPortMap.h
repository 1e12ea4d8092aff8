#pragma once
// The lasting COM-number map: registry profile section "Ports" holds
// "COM<n>" = device path. A device seen first gets the lowest free number; a
// path written there by hand (a pseudo-terminal) is used as it stands.

#include <string>
#include <utility>
#include <vector>

namespace talvoro {

class CProfile;

class CComPortMap {
public:
    explicit CComPortMap(CProfile& profile) : m_profile(profile) {}

    // The device of COM<n>, or "" when the number is not mapped.
    std::string Resolve(int n) const;
    // The number mapped to path (or to another path of the same device), or 0.
    int Find(const std::string& path) const;
    // The number of path, giving it the lowest free number (written to the
    // profile) when it has none. 0 when it cannot be written.
    int Assign(const std::string& path);
    // Every mapping, by number.
    std::vector<std::pair<int, std::string>> Entries() const;

private:
    CProfile& m_profile;
};

// COM<n> through the user's profile (its default place).
std::string ResolveComPort(int n);

} // namespace talvoro
