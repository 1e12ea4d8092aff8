#pragma once
// The loaded radio driver library and its entry points, bound by name. Only
// one library is loaded at a time. Every call is guarded: with no library, or
// an entry point the library lacks, a call does nothing and gives the
// "not supported" answer (false, 0, null; DrvInit -1).

#include "link/DriverAbi.h"
#include "platform/DynamicLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace talvoro {

class DriverApi {
public:
    DriverApi();
    ~DriverApi();
    DriverApi(const DriverApi&) = delete;
    DriverApi& operator=(const DriverApi&) = delete;

    // The program-wide record.
    static DriverApi& Instance();

    // Unloads a loaded library first (stopping it when started) and pauses
    // 500 ms; loads the library at path and binds its entry points. False when
    // it does not load or lacks a mandatory entry point (GetLastError says why).
    bool LoadDriverDll(const std::string& path);
    // Stops a started library, frees it and forgets its entry points.
    void UnloadDriverDll();
    bool IsLoaded() const;
    const std::string& GetPath() const { return m_library->Path(); }
    // Why the last load failed; empty after a load that succeeded.
    const std::string& GetLastError() const { return m_strLastError; }
    // Whether the loaded library exports the named entry point.
    bool HasEntry(const char* name) const;
    // How LoadDriverDll pauses after an unload (tests record it).
    void SetPause(std::function<void(int ms)> pause) { m_pause = std::move(pause); }

    // DrvInit with the three message ids; -1 when it cannot be called.
    int DrvInit(const DrvHost* host);
    void DrvStop();
    // Any thread (the engine's); waits for a load or unload in progress, never
    // races it. A call that never returns holds up no unload or later load: the
    // library it runs in stays loaded until it returns.
    int DrvSendCommand(const std::uint8_t* frame, int length);
    const std::uint8_t* DrvGetBuffRx(long cookie);
    const std::uint8_t* DrvGetBuffAudio(long cookie);
    // Copies the frame of a WM_DRIVER_RXBUFFER (count 1..256) into out; false
    // for a bad count or when the library gives no bytes for the cookie.
    bool CopyRxBuffer(long count, long cookie, std::uint8_t* out);
    // The same for a WM_DRIVER_AUDIOBUFFER (size 1..32768).
    bool CopyAudioBuffer(long size, long cookie, std::uint8_t* out);
    void DrvSetup(const DrvHost* host);
    void DrvPTT(bool transmit);
    bool DrvIsSupportAudio();
    bool DrvIsSupportPTT();
    void DrvAudioPause(bool pause);
    void DrvOpenCom(int port);
    void DrvCloseCom();
    void DrvSetDTR(int port, int value);
    void DrvSetRTS(int port, int value);
    bool DrvIsConnected();
    void DrvAudioStop();
    void DrvAudioStart();
    bool DrvSupportMainRecording();
    bool DrvSupportRecording();
    // The driver may rewrite file and folder (each up to 4095 bytes).
    bool DrvRecording(bool start, std::string& file, std::string& folder, bool append, bool appendOnlyIfPresent);
    bool DrvDisableLocalRecorder();

private:
    struct Entries {
        decltype(&::DrvInit) DrvInit = nullptr;
        decltype(&::DrvStop) DrvStop = nullptr;
        decltype(&::DrvGetBuffRx) DrvGetBuffRx = nullptr;
        decltype(&::DrvSendCommand) DrvSendCommand = nullptr;
        decltype(&::DrvGetBuffAudio) DrvGetBuffAudio = nullptr;
        decltype(&::DrvSetup) DrvSetup = nullptr;
        decltype(&::DrvPTT) DrvPTT = nullptr;
        decltype(&::DrvIsSupportAudio) DrvIsSupportAudio = nullptr;
        decltype(&::DrvIsSupportPTT) DrvIsSupportPTT = nullptr;
        decltype(&::DrvAudioPause) DrvAudioPause = nullptr;
        decltype(&::DrvOpenCom) DrvOpenCom = nullptr;
        decltype(&::DrvCloseCom) DrvCloseCom = nullptr;
        decltype(&::DrvSetDTR) DrvSetDTR = nullptr;
        decltype(&::DrvSetRTS) DrvSetRTS = nullptr;
        decltype(&::DrvIsConnected) DrvIsConnected = nullptr;
        decltype(&::DrvAudioStop) DrvAudioStop = nullptr;
        decltype(&::DrvAudioStart) DrvAudioStart = nullptr;
        decltype(&::DrvSupportMainRecording) DrvSupportMainRecording = nullptr;
        decltype(&::DrvSupportRecording) DrvSupportRecording = nullptr;
        decltype(&::DrvRecording) DrvRecording = nullptr;
        decltype(&::DrvDisableLocalRecorder) DrvDisableLocalRecorder = nullptr;
    };

    bool Bind();

    std::shared_ptr<DynamicLibrary> m_library = std::make_shared<DynamicLibrary>();
    Entries m_entries;
    bool m_bStarted = false;
    std::string m_strLastError;
    std::function<void(int ms)> m_pause;
    std::mutex m_sendLock;   // DrvSendCommand's look-up against load and unload
};

} // namespace talvoro
