/*
 * Drives one serial port through a SerialDevice and, in the derived class, reads it on a listener
 * thread. Operations pass their code through Result, so GetLastError tells how the latest one
 * ended. OpenDevice opens and configures the port, and StartListener must be called separately.
 * The thread feeds received bytes to the collector, whose frames go to DeliverSerialFrame, and an
 * eventfd wakes it when it has to stop.
 */
#include "link/Serial.h"

#include "link/ComPortMap.h"
#include "link/SerialOwner.h"
#include "platform/TermiosPort.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace talvoro {

namespace {

// A letter's position is the parity number Setup takes and GetParity returns, so 'E' is 2.
constexpr char kParityLetters[] = "NOEMS";

int ParityIndex(char letter)
{
    // strchr also finds the terminating null, which would give index 5, hence the extra test for
    // '\0'.
    const char* p = std::strchr(kParityLetters, letter);
    return letter != '\0' && p ? static_cast<int>(p - kParityLetters) : -1;
}

} // namespace

// ---- CSerial ----

CSerial::CSerial(std::unique_ptr<SerialDevice> device)
    : m_device(device ? std::move(device) : std::make_unique<TermiosPort>())
{
}

// Closes the device directly, since a virtual call made here would not reach a derived Close.
CSerial::~CSerial()
{
    m_device->Close();
}

// Only the device path is used. A port that is already open is refused, not reopened.
int CSerial::Open(const std::string& device, int, int, bool)
{
    if (m_device->IsOpen())
        return Result(ERROR_ALREADY_INITIALIZED);
    return Result(m_device->Open(device));
}

int CSerial::Close()
{
    m_device->Close();
    return Result(0);
}

int CSerial::Setup(int baud, int dataBits, int parity, int stopBits)
{
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    if (parity < 0 || parity > 4 || (stopBits != 0 && stopBits != 2))
        return Result(EINVAL);
    // Setup(9600, 8, 0, 0) reaches the device as 9600, 8, 'N' and 1 stop bit.
    return Result(m_device->Configure({baud, dataBits, kParityLetters[parity], stopBits == 2 ? 2 : 1}));
}

int CSerial::SetupHandshaking(int mode)
{
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    if (mode < 0 || mode > 2)
        return Result(E_INVALIDARG);
    if (const int error = m_device->SetHandshake(mode))
        return Result(error);
    if (mode == 0) {
        // As on the original port: handshake off disables the DTR and RTS controls.
        if (const int error = m_device->SetLine(SerialLine::Dtr, false))
            return Result(error);
        return Result(m_device->SetLine(SerialLine::Rts, false));
    }
    return Result(0);
}

int CSerial::SetupReadTimeouts(int mode)
{
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    if (mode < 0 || mode > 1)
        return Result(E_INVALIDARG);
    m_nReadTimeouts = mode;
    return Result(0);
}

// Like the other getters, returns -1 when Result passes on an error; a successful query sets the
// last error back to 0.
int CSerial::GetBaudrate()
{
    SerialSettings s;
    return Result(IsOpen() ? m_device->GetSettings(s) : ERROR_INVALID_HANDLE) ? -1 : s.baud;
}

int CSerial::GetDataBits()
{
    SerialSettings s;
    return Result(IsOpen() ? m_device->GetSettings(s) : ERROR_INVALID_HANDLE) ? -1 : s.dataBits;
}

int CSerial::GetParity()
{
    SerialSettings s;
    // A letter outside the five also gives -1, but then the last error is 0.
    return Result(IsOpen() ? m_device->GetSettings(s) : ERROR_INVALID_HANDLE) ? -1 : ParityIndex(s.parity);
}

int CSerial::GetStopBits()
{
    SerialSettings s;
    return Result(IsOpen() ? m_device->GetSettings(s) : ERROR_INVALID_HANDLE) ? -1 : (s.stopBits == 2 ? 2 : 0);
}

int CSerial::GetHandshaking()
{
    int mode = 0;
    return Result(IsOpen() ? m_device->GetHandshake(mode) : ERROR_INVALID_HANDLE) ? -1 : mode;
}

int CSerial::Write(const void* data, std::size_t length, unsigned* written, int timeoutMs)
{
    // Cleared first, so that every failure leaves a count of 0; a partly completed write is not
    // reported as such.
    if (written)
        *written = 0;
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    const int bound = timeoutMs < 0 ? kWriteBoundMs : timeoutMs;
    const int error = m_device->Write(static_cast<const std::uint8_t*>(data), length, bound);
    if (error == 0 && written)
        *written = static_cast<unsigned>(length);
    // The device's errno for a time-out is turned into the code callers of this class compare
    // with.
    return Result(error == ETIMEDOUT ? ERROR_TIMEOUT : error);
}

int CSerial::WriteString(const char* text)
{
    return Write(text, std::strlen(text));
}

int CSerial::Read(void* buffer, std::size_t length, unsigned* read)
{
    if (read)
        *read = 0;
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    std::size_t got = 0;
    const int error = m_device->Read(static_cast<std::uint8_t*>(buffer), length, got);
    if (read)
        *read = static_cast<unsigned>(got);
    return Result(error);
}

int CSerial::SetDtrControl(int mode)
{
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    if (mode < 0 || mode > 2)
        return Result(E_INVALIDARG);
    return Result(m_device->SetLine(SerialLine::Dtr, mode != 0));
}

int CSerial::SetRtsControl(int mode)
{
    if (!IsOpen())
        return Result(ERROR_INVALID_HANDLE);
    if (mode < 0 || mode > 3)
        return Result(E_INVALIDARG);
    return Result(m_device->SetLine(SerialLine::Rts, mode != 0));
}

// ---- CSerialEx ----

CSerialEx::CSerialEx(std::unique_ptr<SerialDevice> device)
    : CSerial(std::move(device)),
      m_collector([this](const std::uint8_t* frame, int length, int) {
          // Owner and bridge are looked up for each frame, so OpenDevice has to set them before
          // the listener starts.
          DeliverSerialFrame(m_pOwner, m_pBridge, frame, length);
      })
{
}

CSerialEx::~CSerialEx()
{
    // The thread uses members of this object and must be joined before they go; destroying a
    // joinable std::thread would also end the program.
    Close();
}

bool CSerialEx::OpenPort(SerialOwner* owner, UiBridge* bridge, int port, int baud, char parity, int dataBits,
                         int stopBits, int rtsMode, int dtrMode)
{
    const std::string device = ResolveComPort(port);
    if (device.empty()) {
        Result(ENOENT);
        return false;
    }
    return OpenDevice(owner, bridge, device, port, baud, parity, dataBits, stopBits, rtsMode, dtrMode);
}

bool CSerialEx::OpenDevice(SerialOwner* owner, UiBridge* bridge, const std::string& device, int port, int baud,
                           char parity, int dataBits, int stopBits, int rtsMode, int dtrMode)
{
    m_pOwner = owner;
    m_pBridge = bridge;
    m_nPort = port;
    if (Open(device, 512, 512, false) != 0)
        return false;
    const int parityIndex = ParityIndex(parity);
    // Translates a count of stop bits into Setup's code: 1 becomes 0, 2 stays 2, and other counts
    // become -1 and are refused below with EINVAL.
    const int stop = stopBits == 2 ? 2 : stopBits == 1 ? 0 : -1;
    // Switching handshaking off leaves both lines low whatever the modes, so
    // they are never raised on the way: that would only pulse them. The
    // device opens with them low; nothing is written before the settings.
    (void)rtsMode;
    (void)dtrMode;
    int error = SetupHandshaking(0);
    if (!error)
        error = parityIndex < 0 || stop < 0 ? Result(EINVAL) : Setup(baud, dataBits, parityIndex, stop);
    if (error) {
        // The device is closed directly because Close would record 0 and hide the error that
        // caused the failure.
        m_device->Close();
        m_nLastError = error;
        return false;
    }
    return true;
}

int CSerialEx::Open(const std::string& device, int inQueue, int outQueue, bool startListener)
{
    if (const int error = CSerial::Open(device, inQueue, outQueue, true))
        return error;
    // Done before the thread starts, so that only one thread touches the collector.
    m_collector.Reset();
    if (startListener)
        StartListener();
    return 0;
}

int CSerialEx::Close()
{
    // Listen uses the device without a lock, so the thread has to end before the device closes.
    StopListener();
    return CSerial::Close();
}

void CSerialEx::StartListener()
{
    // A thread that ended by itself after an error is still joinable, so StopListener must be
    // called before listening can start again.
    if (m_thread.joinable() || !IsOpen())
        return;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return;
    m_thread = std::thread(&CSerialEx::Listen, this);
}

void CSerialEx::StopListener(int)
{
    if (!m_thread.joinable())
        return;
    // An eventfd takes an 8-byte count and stays readable until read, so the wake-up is kept even
    // if the thread is not in poll yet.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

void CSerialEx::Listen()
{
    std::uint8_t buffer[256];
    for (;;) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_device->Fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            PostSerialError(m_pOwner, m_pBridge, errno, m_nPort);
            return;
        }
        // Checked before the port, so a stop request wins over waiting input.
        if (fds[0].revents)
            return;
        if (!fds[1].revents)
            continue;
        // Read until nothing is left, so the tail of an answer never waits.
        std::size_t got = 0;
        int error = 0;
        bool any = false;
        // With 600 bytes waiting, the reads return 256, 256, 88 and then 0, which ends the loop.
        while ((error = m_device->Read(buffer, sizeof buffer, got)) == 0 && got > 0) {
            m_collector.Feed(buffer, got);
            any = true;
        }
        // A hang-up without data would make poll return at once forever, so it becomes an error.
        // If data came with it, that is delivered first and the next turn finds the hang-up.
        if (!error && !any && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)))
            error = EIO;
        if (error) {
            // The port has gone (unplugged, hung up): report once and stop listening.
            PostSerialError(m_pOwner, m_pBridge, error, m_nPort);
            return;
        }
    }
}

} // namespace talvoro
