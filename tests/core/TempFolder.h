/*
 * Makes a uniquely named directory under the system's temporary folder and builds paths, writes
 * and reads files in it as raw bytes, so binary content survives unchanged.
 */
#pragma once
// A temporary folder removed with its content at the end of a test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace talvoro::test {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X in the buffer itself, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-core-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }

    // The folder, ending in "/".
    std::string path() const { return m_path + "/"; }
    std::string file(const std::string& name) const { return path() + name; }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        // A missing file reads as empty text, like an empty file; exists() tells them apart.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string m_path;
};

} // namespace talvoro::test
