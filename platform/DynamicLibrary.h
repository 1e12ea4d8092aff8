#pragma once
// A shared library loaded at run time (dlopen with RTLD_NOW | RTLD_LOCAL):
// every symbol is resolved when it loads, and none leaks into the program's
// global scope. The library is unloaded when the object closes or goes away,
// unless it was opened to stay loaded.

#include <string>

namespace talvoro {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Close(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the file at path (a name without '/' is taken as "./name", never
    // searched for along the library path). Closes what was open first. False,
    // with the loader's reason in error (when given), when it does not load.
    // keepLoaded: the code stays in the process until it ends, even after
    // Close (for a library whose own libraries keep threads and exit handlers).
    bool Open(const std::string& path, std::string* error = nullptr, bool keepLoaded = false);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    const std::string& Path() const { return m_path; }

    // The address of an exported symbol; null when the library lacks it or
    // nothing is open.
    void* Symbol(const char* name) const;

private:
    void* m_handle = nullptr;
    std::string m_path;
};

} // namespace talvoro
