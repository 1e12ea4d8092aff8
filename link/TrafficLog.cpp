/*
 * Keeps one stdio file behind a mutex, so that opening, closing and writing from different threads
 * take turns, and turns a frame into one log line.
 */
#include "link/TrafficLog.h"

#include "link/CivFrame.h"

#include <fmt/format.h>

namespace talvoro {

CTrafficLog::~CTrafficLog()
{
    Close();
}

bool CTrafficLog::Create(const std::string& path)
{
    // A second Create closes the earlier file first; if fopen then fails, m_file is null and Write
    // does nothing.
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "wbe");   // not inherited by started programs
    return m_file != nullptr;
}

void CTrafficLog::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool CTrafficLog::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

void CTrafficLog::Write(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    if (!m_file)
        return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    // Flushed at each write, so lines already logged do not wait in the stdio buffer if the
    // program ends abruptly.
    std::fflush(m_file);
}

void WriteFrameLog(CTrafficLog* log, const std::uint8_t* frame, int length, const char* prefix, int tag)
{
    if (log)
        log->Write(fmt::format("{}{} - flagFB={}\r\n", prefix, CivHex(frame, length), tag));
}

} // namespace talvoro
