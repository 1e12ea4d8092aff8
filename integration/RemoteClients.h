#pragma once
// The clients registered for the state broadcast (remote code 66), by name,
// in registration order. A name registers once; a client that goes away is
// dropped; the list is released when the program closes.

#include <string>
#include <vector>

namespace talvoro {

class CRemoteClients {
public:
    // True when the name is new (and appended).
    bool Register(const std::string& name);
    // True when the name was registered (and is dropped).
    bool Drop(const std::string& name);
    void Free() { m_names.clear(); }
    bool IsEmpty() const { return m_names.empty(); }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

} // namespace talvoro
