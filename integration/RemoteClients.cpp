/*
 * Keeps a list of unique names in the order they came, matched by exact, case-sensitive
 * comparison; a duplicate or unknown name changes nothing and gives false.
 */
#include "integration/RemoteClients.h"

#include <algorithm>

namespace talvoro {

bool CRemoteClients::Register(const std::string& name)
{
    if (std::find(m_names.begin(), m_names.end(), name) != m_names.end())
        return false;
    m_names.push_back(name);
    return true;
}

bool CRemoteClients::Drop(const std::string& name)
{
    const auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it == m_names.end())
        return false;
    m_names.erase(it);
    return true;
}

} // namespace talvoro
