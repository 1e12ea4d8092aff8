/*
 * Keeps one dlopen handle with a single owner: a move hands it over and leaves the source null,
 * and Open and move assignment release what was held first. A null handle is the closed state,
 * which Close and Symbol accept.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace talvoro {

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool DynamicLibrary::Open(const std::string& path, std::string* error, bool keepLoaded)
{
    Close();
    if (path.empty()) {
        if (error)
            *error = "no library named";
        return false;
    }
    // "a.so" becomes "./a.so" and "lib/a.so" stays, since dlopen searches only for names without a
    // slash.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // Drops an older error, so the text read after a failure belongs to this dlopen.
    dlerror();
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | (keepLoaded ? RTLD_NODELETE : 0));
    if (!m_handle) {
        if (error) {
            const char* reason = dlerror();
            *error = reason ? reason : file + ": cannot be loaded";
        }
        return false;
    }
    m_path = path;
    return true;
}

void DynamicLibrary::Close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void* DynamicLibrary::Symbol(const char* name) const
{
    if (!m_handle || !name)
        return nullptr;
    return dlsym(m_handle, name);
}

} // namespace talvoro
