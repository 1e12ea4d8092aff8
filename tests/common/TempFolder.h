/*
 * Gives a test a private directory under the system's temporary path and removes it when the
 * object goes out of scope. Tests name files relative to it through file(), on which write, read
 * and exists rely. The path is fixed in the constructor and stays the same until the destructor
 * clears up.
 */
#pragma once
// A temporary folder of a test, removed with all its content when it goes
// (also what the test made read-only).

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace talvoro::test {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string and
        // afterwards holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder: " + std::string(std::strerror(errno)));
        m_root = pattern;
    }
    ~TempFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Rights come back from the top down: a folder must be readable before the iterator steps
        // into it, and writable before remove_all can empty it. The error_code overloads keep the
        // destructor from throwing.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }
    // Two copies would both remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder itself, without a closing "/".
    const std::filesystem::path& root() const { return m_root; }
    // The folder, ending in "/".
    std::string path() const { return m_root.string() + "/"; }
    std::string file(const std::string& name) const { return path() + name; }

    void write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // at once. Existing content is replaced.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string; use exists() to tell it from an empty
    // file.
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::filesystem::path m_root;
};

} // namespace talvoro::test
