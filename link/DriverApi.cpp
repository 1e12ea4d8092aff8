/*
 * Loads one radio driver library, binds its functions into a table of pointers and forwards calls
 * through it. A load replaces any earlier library, and the table is filled only while a library is
 * open; an empty slot makes its wrapper answer without a call. The usual order is load, DrvInit,
 * traffic, then DrvStop or an unload that stops it. Sending may happen on another thread, so the
 * library and the table change under a lock that DrvSendCommand also takes for its look-up.
 */
#include "link/DriverApi.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace talvoro {

namespace {

// Without these the link cannot run: the library is refused.
constexpr std::array kMandatory = {"DrvInit", "DrvStop", "DrvSendCommand", "DrvGetBuffRx", "DrvIsConnected"};

constexpr int kReloadPauseMs = 500;

// Copies a driver text into a buffer the driver may rewrite, and back.
void ToBuffer(const std::string& text, char* buffer)
{
    // One byte is kept for the final 0: a text of 5000 bytes is cut to 4095. Zeroing the rest
    // means the driver never sees uninitialised bytes.
    const std::size_t n = std::min(text.size(), std::size_t{TALVORO_DRIVER_TEXT_SIZE - 1});
    std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, 0, TALVORO_DRIVER_TEXT_SIZE - n);
}

std::string FromBuffer(char* buffer)
{
    // The driver may have filled the whole buffer, so the last byte is forced to 0 before the text
    // is read up to its end.
    buffer[TALVORO_DRIVER_TEXT_SIZE - 1] = '\0';
    return buffer;
}

} // namespace

DriverApi::DriverApi()
    : m_pause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

DriverApi::~DriverApi()
{
    UnloadDriverDll();
}

DriverApi& DriverApi::Instance()
{
    static DriverApi api;
    return api;
}

bool DriverApi::IsLoaded() const
{
    // m_library is replaced by a new object but never reset to null, so it can be used without a
    // test.
    return m_library->IsOpen();
}

bool DriverApi::HasEntry(const char* name) const
{
    return m_library->Symbol(name) != nullptr;
}

bool DriverApi::LoadDriverDll(const std::string& path)
{
    if (IsLoaded()) {
        UnloadDriverDll();
        m_pause(kReloadPauseMs);
    }
    m_strLastError.clear();
    std::string error;
    // Taken only after the unload above, which locks the same non-recursive mutex. It is held
    // through Open and Bind, so a sending thread cannot pick up a half-filled table.
    std::lock_guard lock(m_sendLock);
    m_library = std::make_shared<DynamicLibrary>();
    if (!m_library->Open(path, &error)) {
        m_strLastError = fmt::format("The driver library {} cannot be loaded: {}", path, error);
        return false;
    }
    if (!Bind()) {
        // The pointers are dropped before the library closes, since they would lead into unmapped
        // code afterwards.
        m_entries = {};
        m_library->Close();
        return false;
    }
    return true;
}

bool DriverApi::Bind()
{
    Entries& e = m_entries;
// The one name serves as both the field and the exported symbol, so the two must match exactly. A
// symbol not found leaves a null pointer, which the wrappers test.
#define TALVORO_BIND(name) e.name = reinterpret_cast<decltype(e.name)>(m_library->Symbol(#name))
    TALVORO_BIND(DrvInit);
    TALVORO_BIND(DrvStop);
    TALVORO_BIND(DrvGetBuffRx);
    TALVORO_BIND(DrvSendCommand);
    TALVORO_BIND(DrvGetBuffAudio);
    TALVORO_BIND(DrvSetup);
    TALVORO_BIND(DrvPTT);
    TALVORO_BIND(DrvIsSupportAudio);
    TALVORO_BIND(DrvIsSupportPTT);
    TALVORO_BIND(DrvAudioPause);
    TALVORO_BIND(DrvOpenCom);
    TALVORO_BIND(DrvCloseCom);
    TALVORO_BIND(DrvSetDTR);
    TALVORO_BIND(DrvSetRTS);
    TALVORO_BIND(DrvIsConnected);
    TALVORO_BIND(DrvAudioStop);
    TALVORO_BIND(DrvAudioStart);
    TALVORO_BIND(DrvSupportMainRecording);
    TALVORO_BIND(DrvSupportRecording);
    TALVORO_BIND(DrvRecording);
    TALVORO_BIND(DrvDisableLocalRecorder);
#undef TALVORO_BIND
    // The whole list is checked before failing, so the error names every missing entry point at
    // once.
    std::string missing;
    for (const char* name : kMandatory) {
        if (!m_library->Symbol(name))
            missing += missing.empty() ? name : fmt::format(", {}", name);
    }
    if (missing.empty())
        return true;
    m_strLastError = fmt::format("The driver library {} lacks the entry points: {}.", m_library->Path(), missing);
    return false;
}

void DriverApi::UnloadDriverDll()
{
    // Stopping comes first because it needs the bound pointer, and it runs outside the lock so
    // that driver code cannot hold up a sender.
    if (m_bStarted)
        DrvStop();
    std::lock_guard lock(m_sendLock);
    m_entries = {};
    // Closed here, or by a DrvSendCommand still running when it returns.
    m_library = std::make_shared<DynamicLibrary>();
}

int DriverApi::DrvInit(const DrvHost* host)
{
    if (!m_entries.DrvInit)
        return -1;
    // Set before the call and kept whatever the result, so a DrvInit that reports failure is still
    // followed by DrvStop at unload.
    m_bStarted = true;
    return m_entries.DrvInit(host, WM_DRIVER_RXBUFFER, WM_DRIVER_AUDIOBUFFER, WM_DRIVER_HELP);
}

void DriverApi::DrvStop()
{
    // Cleared first, so an unload after an explicit stop does not stop the library a second time.
    m_bStarted = false;
    if (m_entries.DrvStop)
        m_entries.DrvStop();
}

int DriverApi::DrvSendCommand(const std::uint8_t* frame, int length)
{
    std::shared_ptr<const DynamicLibrary> library;   // loaded until the call returns
    decltype(m_entries.DrvSendCommand) send = nullptr;
    {
        // Both are read under one lock so that the function belongs to the library kept loaded.
        // The call itself is made after the lock is released; if an unload happens meanwhile, the
        // local reference keeps the code mapped.
        std::lock_guard lock(m_sendLock);
        library = m_library;
        send = m_entries.DrvSendCommand;
    }
    if (!send || !frame || length <= 0)
        return 0;
    return send(frame, length);
}

const std::uint8_t* DriverApi::DrvGetBuffRx(long cookie)
{
    return m_entries.DrvGetBuffRx ? m_entries.DrvGetBuffRx(cookie) : nullptr;
}

const std::uint8_t* DriverApi::DrvGetBuffAudio(long cookie)
{
    return m_entries.DrvGetBuffAudio ? m_entries.DrvGetBuffAudio(cookie) : nullptr;
}

bool DriverApi::CopyRxBuffer(long count, long cookie, std::uint8_t* out)
{
    // The count comes from the driver's message, so it is checked before the cookie is used. out
    // must have room for count bytes, 256 at most.
    if (count <= 0 || count > kDriverRxMax)
        return false;
    const std::uint8_t* bytes = DrvGetBuffRx(cookie);
    if (!bytes)
        return false;
    // Copied at once, because the driver may reuse these bytes at the next DrvGetBuffRx.
    std::memcpy(out, bytes, static_cast<std::size_t>(count));
    return true;
}

bool DriverApi::CopyAudioBuffer(long size, long cookie, std::uint8_t* out)
{
    // The same order as CopyRxBuffer, with room for up to 32768 bytes needed in out.
    if (size <= 0 || size > kDriverAudioMax)
        return false;
    const std::uint8_t* bytes = DrvGetBuffAudio(cookie);
    if (!bytes)
        return false;
    std::memcpy(out, bytes, static_cast<std::size_t>(size));
    return true;
}

void DriverApi::DrvSetup(const DrvHost* host)
{
    if (m_entries.DrvSetup)
        m_entries.DrvSetup(host, WM_DRIVER_HELP);
}

void DriverApi::DrvPTT(bool transmit)
{
    if (m_entries.DrvPTT)
        m_entries.DrvPTT(transmit ? 1 : 0);
}

bool DriverApi::DrvIsSupportAudio()
{
    // The pointer test comes first, so a missing entry point reads as false; the other yes-or-no
    // wrappers work the same way.
    return m_entries.DrvIsSupportAudio && m_entries.DrvIsSupportAudio() != 0;
}

bool DriverApi::DrvIsSupportPTT()
{
    return m_entries.DrvIsSupportPTT && m_entries.DrvIsSupportPTT() != 0;
}

void DriverApi::DrvAudioPause(bool pause)
{
    if (m_entries.DrvAudioPause)
        m_entries.DrvAudioPause(pause ? 1 : 0);
}

void DriverApi::DrvOpenCom(int port)
{
    if (m_entries.DrvOpenCom)
        m_entries.DrvOpenCom(port);
}

void DriverApi::DrvCloseCom()
{
    if (m_entries.DrvCloseCom)
        m_entries.DrvCloseCom();
}

void DriverApi::DrvSetDTR(int port, int value)
{
    if (m_entries.DrvSetDTR)
        m_entries.DrvSetDTR(port, value);
}

void DriverApi::DrvSetRTS(int port, int value)
{
    if (m_entries.DrvSetRTS)
        m_entries.DrvSetRTS(port, value);
}

bool DriverApi::DrvIsConnected()
{
    return m_entries.DrvIsConnected && m_entries.DrvIsConnected() != 0;
}

void DriverApi::DrvAudioStop()
{
    if (m_entries.DrvAudioStop)
        m_entries.DrvAudioStop();
}

void DriverApi::DrvAudioStart()
{
    if (m_entries.DrvAudioStart)
        m_entries.DrvAudioStart();
}

bool DriverApi::DrvSupportMainRecording()
{
    return m_entries.DrvSupportMainRecording && m_entries.DrvSupportMainRecording() != 0;
}

bool DriverApi::DrvSupportRecording()
{
    return m_entries.DrvSupportRecording && m_entries.DrvSupportRecording() != 0;
}

bool DriverApi::DrvRecording(bool start, std::string& file, std::string& folder, bool append,
                             bool appendOnlyIfPresent)
{
    if (!m_entries.DrvRecording)
        return false;
    std::array<char, TALVORO_DRIVER_TEXT_SIZE> fileBuffer;
    std::array<char, TALVORO_DRIVER_TEXT_SIZE> folderBuffer;
    ToBuffer(file, fileBuffer.data());
    ToBuffer(folder, folderBuffer.data());
    const int result = m_entries.DrvRecording(start ? 1 : 0, fileBuffer.data(), folderBuffer.data(),
                                              append ? 1 : 0, appendOnlyIfPresent ? 1 : 0);
    // Both texts are taken back whatever the result, so the caller's strings may change, or come
    // back cut, even when false is returned.
    file = FromBuffer(fileBuffer.data());
    folder = FromBuffer(folderBuffer.data());
    return result != 0;
}

bool DriverApi::DrvDisableLocalRecorder()
{
    return m_entries.DrvDisableLocalRecorder && m_entries.DrvDisableLocalRecorder() != 0;
}

} // namespace talvoro
