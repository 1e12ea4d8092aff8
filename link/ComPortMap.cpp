/*
 * Ties device paths to lasting COM numbers kept in the profile. Lookups in both directions walk
 * one list, parsed from the profile afresh on each call and never cached here. Assigning searches
 * for the device first and writes only when it has no number yet.
 */
#include "link/ComPortMap.h"

#include "core/Profile.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace talvoro {

namespace {

constexpr const char* kSection = "Ports";

// n of "COM<n>" (any case), or 0.
int ComNumber(const std::string& key)
{
    if (key.size() < 4 || !StartsWithNoCase(key, "COM"))
        return 0;
    int n = 0;
    for (std::size_t i = 3; i < key.size(); ++i) {
        // The limit is tested before the multiplication, so n never passes 1000009 and cannot
        // overflow; one more digit makes the key invalid.
        if (!std::isdigit(static_cast<unsigned char>(key[i])) || n > 100000)
            return 0;
        n = n * 10 + (key[i] - '0');
    }
    return n;
}

// Whether two paths name one device (a by-id link and its ttyUSB, say).
bool SameDevice(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    // With the error-code form a path that does not resolve counts as a different device instead
    // of throwing.
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::canonical(a, ec1);
    const auto cb = std::filesystem::canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

} // namespace

std::vector<std::pair<int, std::string>> CComPortMap::Entries() const
{
    std::vector<std::pair<int, std::string>> entries;
    // "COM1" and "COM01" both parse to 1; the set keeps one entry per number.
    std::set<int> seen;
    for (const auto& [key, value] : m_profile.GetSection(kSection)) {
        const int n = ComNumber(key);
        if (n > 0 && !value.empty() && seen.insert(n).second)   // first match wins
            entries.emplace_back(n, value);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string CComPortMap::Resolve(int n) const
{
    for (const auto& [number, path] : Entries())
        if (number == n)
            return path;
    return {};
}

int CComPortMap::Find(const std::string& path) const
{
    for (const auto& [number, mapped] : Entries())
        if (SameDevice(mapped, path))
            return number;
    return 0;
}

int CComPortMap::Assign(const std::string& path)
{
    if (const int known = Find(path))
        return known;
    // One pass finds the gap because Entries is sorted: with 1, 2 and 4 mapped, free stops at 3.
    int free = 1;
    for (const auto& [number, mapped] : Entries())
        if (number == free)
            ++free;
    return m_profile.WriteProfileString(kSection, "COM" + std::to_string(free), path) ? free : 0;
}

std::string ResolveComPort(int n)
{
    CProfile profile(CProfile::DefaultPath("Talvoro"));
    return CComPortMap(profile).Resolve(n);
}

} // namespace talvoro
