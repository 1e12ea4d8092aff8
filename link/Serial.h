#pragma once
// First serial back-end. CSerial wraps one port (open, line settings, flow
// control, read, write, RTS and DTR); CSerialEx adds a listener thread that
// cuts the received bytes into CI-V frames for the engine or the owner.
// Operations return 0 or an error code: an errno value, or one of the codes
// below.

#include "link/FrameCollector.h"
#include "platform/SerialDevice.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace talvoro {

class SerialOwner;
class UiBridge;

constexpr int ERROR_INVALID_HANDLE = 6;         // the port is not open
constexpr int ERROR_TIMEOUT = 1460;
constexpr int ERROR_ALREADY_INITIALIZED = 1247; // the port is already open
constexpr int E_INVALIDARG = -2147024809;       // 0x80070057

class CSerial {
public:
    static constexpr int kInfinite = -1;
    // An "infinite" write gives up after this long, so that no thread hangs on
    // a port that takes nothing.
    static constexpr int kWriteBoundMs = 5000;

    explicit CSerial(std::unique_ptr<SerialDevice> device = nullptr);
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;
    virtual ~CSerial();

    virtual int Open(const std::string& device, int inQueue = 0, int outQueue = 0, bool overlapped = true);
    virtual int Close();
    bool IsOpen() const { return m_device->IsOpen(); }
    int GetLastError() const { return m_nLastError; }

    // parity 0..4 = N, O, E, M, S; stopBits 0 = one, 2 = two (1, "1.5", is refused).
    int Setup(int baud, int dataBits, int parity, int stopBits);
    // 0 off, 1 hardware, 2 software. Off also drops RTS and DTR.
    int SetupHandshaking(int mode);
    // 0 non-blocking, 1 blocking; reads here never wait, the value is kept.
    int SetupReadTimeouts(int mode);
    int GetBaudrate();
    int GetDataBits();
    int GetParity();     // 0..4
    int GetStopBits();   // 0 one, 2 two
    int GetHandshaking();

    int Write(const void* data, std::size_t length, unsigned* written = nullptr, int timeoutMs = kInfinite);
    int WriteString(const char* text);
    // Reads what has arrived, without waiting.
    int Read(void* buffer, std::size_t length, unsigned* read = nullptr);

    // DTR: 0 disable, 1 enable, 2 handshake; RTS: 0 disable, 1 enable,
    // 2 handshake, 3 toggle. Anything but 0 raises the line.
    int SetDtrControl(int mode);
    int SetRtsControl(int mode);

    SerialDevice& Device() { return *m_device; }

protected:
    int Result(int error) { return m_nLastError = error; }

    std::unique_ptr<SerialDevice> m_device;
    int m_nLastError = 0;
    int m_nReadTimeouts = 0;
};

class CSerialEx : public CSerial {
public:
    explicit CSerialEx(std::unique_ptr<SerialDevice> device = nullptr);
    ~CSerialEx() override;

    // Opens COM<port> (its device from the "Ports" map) and sets it up; does
    // not start the listener. Both lines are low afterwards, whatever the
    // modes, and neither is raised on the way.
    bool OpenPort(SerialOwner* owner, UiBridge* bridge, int port, int baud, char parity, int dataBits,
                  int stopBits, int rtsMode, int dtrMode);
    // The same on a device path.
    bool OpenDevice(SerialOwner* owner, UiBridge* bridge, const std::string& device, int port, int baud,
                    char parity, int dataBits, int stopBits, int rtsMode, int dtrMode);
    int Open(const std::string& device, int inQueue = 0, int outQueue = 0, bool startListener = false) override;
    int Close() override;
    void StartListener();
    // The reader never waits on the UI thread, so it always leaves promptly;
    // the time-out is kept for callers and not needed.
    void StopListener(int timeoutMs = kInfinite);
    bool IsListening() const { return m_thread.joinable(); }

    CFrameCollector& Collector() { return m_collector; }
    int GetPortNumber() const { return m_nPort; }

private:
    void Listen();

    CFrameCollector m_collector;
    SerialOwner* m_pOwner = nullptr;
    UiBridge* m_pBridge = nullptr;
    int m_nPort = 0;
    int m_wakeFd = -1;
    std::thread m_thread;
};

} // namespace talvoro
