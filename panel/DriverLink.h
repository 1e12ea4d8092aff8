#pragma once
// The driver-library link as the main window uses it: link selection, start
// and stop, the capabilities and the buffers the library hands over. The
// binding itself (dlopen, entry points) lives in the link; every call here is
// safe with no library loaded.

#include <cstdint>
#include <string>

namespace talvoro {

class DriverLink {
public:
    virtual ~DriverLink() = default;

    // Reads "Setup"/"Driver" and loads the library it names; true when loaded.
    // Sets dummy when the library is the dummy driver.
    virtual bool SelectLink(bool& dummy) = 0;
    // Why the last library was refused (missing entry points, ...); empty when not known.
    virtual std::string RefusalReason() const { return {}; }
    // DrvInit: the status the library reports (see the link start).
    virtual int Init() = 0;
    virtual void Stop() = 0;           // DrvStop
    virtual void Unload() = 0;         // UnloadDriverDll
    virtual bool IsSupportAudio() = 0;
    virtual bool IsSupportPtt() = 0;
    virtual bool IsConnected() = 0;
    virtual bool DisableLocalRecorder() = 0;
    virtual void AudioStart() = 0;
    virtual void AudioStop() = 0;
    // Engine thread: one whole frame.
    virtual int SendCommand(const std::uint8_t* frame, int length) = 0;
    // The bytes of WM_DRIVER_RXBUFFER / WM_DRIVER_AUDIOBUFFER; null when none.
    virtual const std::uint8_t* GetBuffRx(long cookie) = 0;
    virtual const std::uint8_t* GetBuffAudio(long cookie) = 0;
    // The auxiliary port of the remote commands, run by the library.
    virtual void OpenCom(int port) { (void)port; }                 // DrvOpenCom
    virtual void CloseCom() {}                                     // DrvCloseCom
    virtual void SetDtr(int port, int value) { (void)port; (void)value; }   // DrvSetDTR
    virtual void SetRts(int port, int value) { (void)port; (void)value; }   // DrvSetRTS
};

} // namespace talvoro
