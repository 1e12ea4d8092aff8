#pragma once
// Second serial back-end: one monitor thread does all reading and writing on
// the port. It waits on {shutdown, port input, write request}, the lowest
// first, so pending input is read before a write; input is cut into CI-V
// frames like the first back-end. Failures are posted to the owner as
// WM_SERIAL_ERROR; a port that has gone is reported once.

#include "link/FrameCollector.h"
#include "platform/SerialDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace talvoro {

class SerialOwner;
class UiBridge;

class CSerialPort {
public:
    static constexpr int kWriteBufferSize = 512;
    static constexpr int kWriteWaitMs = 200;
    static constexpr int kWriteTimeoutMs = 5000;

    explicit CSerialPort(std::unique_ptr<SerialDevice> device = nullptr);
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;
    virtual ~CSerialPort();

    // Opens COM<port> (its device from the "Ports" map). False when it does not
    // open; settings that cannot be applied are posted as errors and the port
    // stays open. The write buffer is 512 bytes whatever size is given; the
    // event mask has no meaning here and is kept for callers.
    bool InitPort(SerialOwner* owner, UiBridge* bridge, int port, int baud, char parity, int dataBits,
                  int stopBits, int eventMask, int writeBufferSize, int rtsMode, int dtrMode);
    // The same on a device path.
    bool InitDevice(SerialOwner* owner, UiBridge* bridge, const std::string& device, int port, int baud,
                    char parity, int dataBits, int stopBits, int rtsMode, int dtrMode);
    bool StartMonitoring();
    // Nothing to suspend: the destructor stops the monitor. Always true.
    bool SuspendMonitoring() { return true; }
    // Engine thread: hands the bytes to the monitor and waits at most 200 ms
    // for the write. False when not written in that time or refused (closed,
    // longer than the write buffer).
    bool WriteToPort(const std::uint8_t* bytes, int length);
    bool SetRtsControl(int mode);
    bool SetDtrControl(int mode);
    void ReportError(int error);

    bool IsOpen() const;
    bool IsMonitoring() const { return m_thread.joinable(); }
    int GetPortNumber() const { return m_nPortNr; }
    CFrameCollector& Collector() { return m_collector; }

private:
    void StopMonitor();
    void MonitorThreadProc();
    int ReceiveChars();
    void WriteFromThread();
    bool ApplySettings();

    std::unique_ptr<SerialDevice> m_device;
    mutable std::mutex m_mutex;   // the device and the write buffer
    std::condition_variable m_writeDone;
    CFrameCollector m_collector;
    SerialOwner* m_pOwner = nullptr;
    UiBridge* m_pBridge = nullptr;
    int m_nPortNr = 0;
    SerialSettings m_settings;
    int m_nRtsMode = 0;
    int m_nDtrMode = 0;

    std::uint8_t m_writeBuffer[kWriteBufferSize] = {};
    int m_nWriteSize = 0;
    std::uint64_t m_nWriteRequested = 0;   // requests made
    std::uint64_t m_nWriteCompleted = 0;   // requests the monitor has finished

    int m_shutdownFd = -1;
    int m_writeRequestFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_bPortGone{false};
};

} // namespace talvoro
