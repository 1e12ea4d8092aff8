/*
 * Owns a serial port whose single monitor thread reads input and carries out writes for other
 * threads. InitDevice opens and configures the port, and StartMonitoring must follow before
 * WriteToPort accepts anything. A write is placed in a shared buffer under m_mutex, signalled
 * through an eventfd and numbered, and the caller waits until the monitor has finished that
 * number. Input goes through the collector to DeliverSerialFrame, while errors are posted to the
 * owner.
 */
#include "link/SerialPort.h"

#include "link/ComPortMap.h"
#include "link/SerialOwner.h"
#include "platform/TermiosPort.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace talvoro {

namespace {

void Signal(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
}

// Reading resets the eventfd's counter to zero; otherwise poll would report it ready again at
// once.
void Drain(int fd)
{
    std::uint64_t value = 0;
    [[maybe_unused]] const auto n = ::read(fd, &value, sizeof value);
}

} // namespace

CSerialPort::CSerialPort(std::unique_ptr<SerialDevice> device)
    : m_device(device ? std::move(device) : std::make_unique<TermiosPort>()),
      m_collector([this](const std::uint8_t* frame, int length, int) {
          DeliverSerialFrame(m_pOwner, m_pBridge, frame, length);
      })
{
}

CSerialPort::~CSerialPort()
{
    // Must come before the lock: the monitor takes m_mutex itself, so joining it while holding the
    // mutex could deadlock.
    StopMonitor();
    std::lock_guard lock(m_mutex);
    m_device->Close();
}

bool CSerialPort::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_device->IsOpen();
}

bool CSerialPort::InitPort(SerialOwner* owner, UiBridge* bridge, int port, int baud, char parity, int dataBits,
                           int stopBits, int /*eventMask*/, int /*writeBufferSize*/, int rtsMode, int dtrMode)
{
    const std::string device = ResolveComPort(port);
    if (device.empty())
        return false;
    return InitDevice(owner, bridge, device, port, baud, parity, dataBits, stopBits, rtsMode, dtrMode);
}

bool CSerialPort::InitDevice(SerialOwner* owner, UiBridge* bridge, const std::string& device, int port, int baud,
                             char parity, int dataBits, int stopBits, int rtsMode, int dtrMode)
{
    // This ends monitoring, so a port opened again needs a new StartMonitoring.
    StopMonitor();
    std::unique_lock lock(m_mutex);
    m_device->Close();
    m_pOwner = owner;
    m_pBridge = bridge;
    m_nPortNr = port;
    m_settings = {baud, dataBits, parity, stopBits};
    m_nRtsMode = rtsMode;
    m_nDtrMode = dtrMode;
    m_nWriteSize = 0;
    std::memset(m_writeBuffer, 0, sizeof m_writeBuffer);
    if (m_device->Open(device) != 0)
        return false;
    // Cleared nowhere else: once a port is marked as gone, only a successful InitDevice brings it
    // back into use.
    m_bPortGone.store(false);
    m_collector.Reset();
    const bool applied = ApplySettings();
    m_device->Flush();
    lock.unlock();
    (void)applied;   // a failure has been posted; the port stays open
    return true;
}

// The caller must hold m_mutex. The first step that fails is posted to the owner and the remaining
// steps are skipped.
bool CSerialPort::ApplySettings()
{
    // Lines first: Linux raises both at open, and nothing may be written before
    // they are as the settings say.
    int error = m_device->SetLine(SerialLine::Rts, m_nRtsMode != 0);
    if (!error)
        error = m_device->SetLine(SerialLine::Dtr, m_nDtrMode != 0);
    if (!error)
        error = m_device->SetHandshake(0);
    if (!error)
        error = m_device->Configure(m_settings);
    if (error)
        ReportError(error);
    return error == 0;
}

bool CSerialPort::SetRtsControl(int mode)
{
    std::lock_guard lock(m_mutex);
    // Asks the device, not this class's IsOpen, which would lock the non-recursive m_mutex a
    // second time.
    if (!m_device->IsOpen()) {
        ReportError(EBADF);
        return false;
    }
    // The mode is stored before it is applied and stays stored on failure, so the next
    // ApplySettings tries it again.
    m_nRtsMode = mode;
    return ApplySettings();
}

bool CSerialPort::SetDtrControl(int mode)
{
    std::lock_guard lock(m_mutex);
    if (!m_device->IsOpen()) {
        ReportError(EBADF);
        return false;
    }
    m_nDtrMode = mode;
    return ApplySettings();
}

void CSerialPort::ReportError(int error)
{
    PostSerialError(m_pOwner, m_pBridge, error, m_nPortNr);
}

bool CSerialPort::StartMonitoring()
{
    if (m_thread.joinable())
        return true;
    if (!IsOpen())
        return false;
    m_shutdownFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_writeRequestFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_shutdownFd < 0 || m_writeRequestFd < 0) {
        // No thread exists yet, so this only closes whichever eventfd was created.
        StopMonitor();
        return false;
    }
    {
        // Purged here rather than on the monitor thread, so that nothing that
        // arrives after StartMonitoring returns is thrown away.
        std::lock_guard lock(m_mutex);
        m_device->Flush();
    }
    m_thread = std::thread(&CSerialPort::MonitorThreadProc, this);
    return true;
}

void CSerialPort::StopMonitor()
{
    if (m_thread.joinable()) {
        Signal(m_shutdownFd);
        m_thread.join();
    }
    // Closed only after the join, because the monitor polls both. The -1 makes WriteToPort refuse
    // and a repeated StopMonitor do nothing.
    for (int* fd : {&m_shutdownFd, &m_writeRequestFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool CSerialPort::WriteToPort(const std::uint8_t* bytes, int length)
{
    if (length < 0 || length > kWriteBufferSize)
        return false;
    std::unique_lock lock(m_mutex);
    if (!m_device->IsOpen() || m_writeRequestFd < 0)
        return false;
    std::memcpy(m_writeBuffer, bytes, static_cast<std::size_t>(length));
    m_nWriteSize = length;
    const std::uint64_t request = ++m_nWriteRequested;
    Signal(m_writeRequestFd);
    // The wait releases m_mutex so the monitor can fetch the bytes. Giving up after the wait does
    // not withdraw the request: the bytes may still be sent later.
    return m_writeDone.wait_for(lock, std::chrono::milliseconds(kWriteWaitMs),
                                [&] { return m_nWriteCompleted >= request; });
}

void CSerialPort::MonitorThreadProc()
{
    for (;;) {
        // poll ignores a negative descriptor, so a port that has gone no longer wakes the loop,
        // while shutdown and write requests are still served.
        const int portFd = m_bPortGone.load() ? -1 : m_device->Fd();
        pollfd fds[3] = {{m_shutdownFd, POLLIN, 0}, {portFd, POLLIN, 0}, {m_writeRequestFd, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            ReportError(errno);
            return;
        }
        if (fds[0].revents)
            return;
        if (fds[1].revents) {
            const int read = ReceiveChars();
            // No data counts as a failure only together with a hang-up or error flag; a wake-up
            // without either just leads to another turn.
            if (read < 0 || (read == 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)))) {
                m_bPortGone.store(true);
                ReportError(EIO);
            }
            continue;   // input first; a pending write is seen on the next turn
        }
        if (fds[2].revents)
            WriteFromThread();
    }
}

// Reads until nothing is left: -1 when the port has failed, else whether
// anything was read.
int CSerialPort::ReceiveChars()
{
    std::uint8_t buffer[256];
    int any = 0;
    for (;;) {
        std::size_t got = 0;
        int error = 0;
        {
            // Held for one read at a time and released before Feed, so other threads can get at
            // the device and the write buffer in between.
            std::lock_guard lock(m_mutex);
            error = m_device->Read(buffer, sizeof buffer, got);
        }
        if (error)
            return -1;
        if (got == 0)
            return any;
        any = 1;
        m_collector.Feed(buffer, got);
    }
}

void CSerialPort::WriteFromThread()
{
    // Drained before the buffer is copied. The other way round, a request arriving between the two
    // steps would lose its signal.
    Drain(m_writeRequestFd);
    std::uint8_t bytes[kWriteBufferSize];
    int length = 0;
    std::uint64_t request = 0;
    {
        std::lock_guard lock(m_mutex);
        m_device->Flush();   // unread input is discarded before each write
        length = m_nWriteSize;
        request = m_nWriteRequested;
        // Copied so that m_mutex is free during the device write, which is given up to 5000 ms.
        std::memcpy(bytes, m_writeBuffer, static_cast<std::size_t>(length));
    }
    // On a port that has gone the write is skipped, yet the request is still completed below so
    // that its caller stops waiting.
    if (!m_bPortGone.load()) {
        const int error = m_device->Write(bytes, static_cast<std::size_t>(length), kWriteTimeoutMs);
        if (IsPortGoneError(error)) {
            m_bPortGone.store(true);
            ReportError(error);
        } else if (error) {
            ReportError(error);
        }
    }
    std::lock_guard lock(m_mutex);
    // Marks the request as finished, not as successful; a failed write reaches the owner through
    // ReportError.
    m_nWriteCompleted = request;
    m_writeDone.notify_all();
}

} // namespace talvoro
