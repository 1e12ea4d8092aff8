#pragma once
// The traffic log: a file created empty at every link start, appended to by
// the engine thread and the UI thread. Each write is one whole line or piece,
// so the two threads never interleave inside a line.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace talvoro {

class CTrafficLog {
public:
    CTrafficLog() = default;
    CTrafficLog(const CTrafficLog&) = delete;
    CTrafficLog& operator=(const CTrafficLog&) = delete;
    ~CTrafficLog();

    // Creates (or empties) the file, close-on-exec. False when it cannot be created.
    bool Create(const std::string& path);
    void Close();
    bool IsOpen() const;
    void Write(std::string_view text);

private:
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};

// prefix, the bytes as "%02X" with nothing between, " - flagFB=%d\r\n".
void WriteFrameLog(CTrafficLog* log, const std::uint8_t* frame, int length, const char* prefix, int tag);

} // namespace talvoro
