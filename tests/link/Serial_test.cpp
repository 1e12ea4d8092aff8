/*
 * Tests the two serial back-ends, CSerialEx and CSerialPort, first on a fake device that records
 * what is done to it and then on pseudo-terminals. Bytes written to the terminal's master are cut
 * into frames by the back-end and reach a recording owner, as do errors. Delivery is asynchronous,
 * so the tests wait for a count before they look at the content. Owner and bridge are declared
 * ahead of the port that uses them, so they outlive it.
 */
#include "link/FrameListener.h"
#include "link/LinkTestSupport.h"
#include "link/Serial.h"
#include "link/SerialOwner.h"
#include "link/SerialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace talvoro {
namespace {

using test::Bytes;
using test::WaitFor;

// Keeps what a back-end reports. The mutex is needed because reports can arrive while the test
// thread is polling the counts; the tests index into the vectors only after the expected count has
// been seen.
struct RecordingOwner : SerialOwner {
    std::mutex mutex;
    std::vector<Bytes> frames;
    std::vector<std::pair<int, int>> errors;
    void OnSerialBuffer(const Bytes& frame) override
    {
        std::lock_guard lock(mutex);
        frames.push_back(frame);
    }
    void OnSerialError(int error, int port) override
    {
        std::lock_guard lock(mutex);
        errors.emplace_back(error, port);
    }
    std::size_t FrameCount()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    std::size_t ErrorCount()
    {
        std::lock_guard lock(mutex);
        return errors.size();
    }
};

// Two 0xFE bytes open the frame and 0xFD closes it, as in the other complete frames here.
const Bytes kAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};

// ---- Line control, on a fake device ----

TEST(SerialLines, FirstBackEndLeavesBothLinesLowBeforeAnythingIsWritten)
{
    // Shared with the device, so the test can still inspect it after the device itself has been
    // handed to the back-end.
    auto state = std::make_shared<test::FakeSerialDevice::State>();
    CSerialEx serial(std::make_unique<test::FakeSerialDevice>(state));
    ASSERT_TRUE(serial.OpenDevice(nullptr, nullptr, "/dev/fake", 3, 19200, 'E', 8, 2, 1, 1));
    EXPECT_FALSE(state->rts);
    EXPECT_FALSE(state->dtr);
    EXPECT_EQ(state->settings.parity, 'E');
    EXPECT_EQ(state->settings.stopBits, 2);
    EXPECT_EQ(state->settings.dataBits, 8);
    EXPECT_EQ(state->settings.baud, 19200);
    EXPECT_EQ(state->handshake, 0);
    // Modes 1 raise nothing on the way: a raise would only pulse the line.
    ASSERT_GE(state->ops.size(), 3u);
    EXPECT_EQ(state->ops[0], "open /dev/fake");
    // Looking at the final state alone would miss a line that was raised and dropped again, so the
    // recorded steps are searched too.
    EXPECT_EQ(std::count(state->ops.begin(), state->ops.end(), "rts 1"), 0);
    EXPECT_EQ(std::count(state->ops.begin(), state->ops.end(), "dtr 1"), 0);
    EXPECT_EQ(std::count(state->ops.begin(), state->ops.end(), "write"), 0);

    // Raising RTS after the open works and must not take DTR along.
    EXPECT_EQ(serial.SetRtsControl(1), 0);
    EXPECT_TRUE(state->rts);
    EXPECT_FALSE(state->dtr);
    // The getter returns a number where OpenDevice took a letter: 'E' reads back as 2.
    EXPECT_EQ(serial.GetParity(), 2);
    EXPECT_EQ(serial.GetStopBits(), 2);
}

TEST(SerialLines, FirstBackEndRefusesBadSettingsAndClosedPorts)
{
    auto state = std::make_shared<test::FakeSerialDevice::State>();
    CSerialEx serial(std::make_unique<test::FakeSerialDevice>(state));
    // Before any open, line control and writing report an invalid handle.
    EXPECT_EQ(serial.SetRtsControl(1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(serial.Write("x", 1), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(serial.OpenDevice(nullptr, nullptr, "/dev/fake", 3, 9600, 'X', 8, 1, 0, 0));
    EXPECT_FALSE(state->open);   // a failed set-up closes the port
    // The same object opens normally after the failed attempt, so nothing of that attempt may
    // linger.
    ASSERT_TRUE(serial.OpenDevice(nullptr, nullptr, "/dev/fake", 3, 9600, 'N', 8, 1, 0, 0));
    // A second open is refused while the port is open.
    EXPECT_EQ(serial.Open("/dev/fake"), ERROR_ALREADY_INITIALIZED);
    // Out-of-range modes are refused even though the port is open.
    EXPECT_EQ(serial.SetupHandshaking(3), E_INVALIDARG);
    EXPECT_EQ(serial.SetRtsControl(4), E_INVALIDARG);
}

TEST(SerialLines, SecondBackEndKeepsTheModesAndTheLineSettings)
{
    auto state = std::make_shared<test::FakeSerialDevice::State>();
    test::TestBridge bridge;
    RecordingOwner owner;
    CSerialPort port(std::make_unique<test::FakeSerialDevice>(state));
    // The same modes 1 and 1 leave both lines high here, whereas CSerialEx leaves them low after
    // its open.
    ASSERT_TRUE(port.InitDevice(&owner, &bridge, "/dev/fake", 4, 4800, 'O', 7, 1, 1, 1));
    EXPECT_TRUE(state->rts);
    EXPECT_TRUE(state->dtr);
    const auto open = std::find(state->ops.begin(), state->ops.end(), "open /dev/fake");
    ASSERT_NE(open, state->ops.end());
    EXPECT_EQ(open[1].substr(0, 3), "rts");   // lines right after the open

    // Changing one line must not disturb the other or the line settings, which are compared with
    // the values given at the open.
    ASSERT_TRUE(port.SetDtrControl(0));
    EXPECT_FALSE(state->dtr);
    EXPECT_TRUE(state->rts);
    EXPECT_EQ(state->settings.baud, 4800);
    EXPECT_EQ(state->settings.parity, 'O');
    EXPECT_EQ(state->settings.dataBits, 7);
    EXPECT_EQ(port.GetPortNumber(), 4);
    EXPECT_EQ(owner.ErrorCount(), 0u);
}

// ---- Real pseudo-terminals ----

TEST(SerialPty, RawBytesPassUnchangedBothWays)
{
    test::RawPty pty;
    test::TestBridge bridge;
    RecordingOwner owner;
    // The listener is a global and may be left from another test; without one, frames go to the
    // owner.
    SetSerialFrameListener(nullptr);
    CSerialEx serial;
    ASSERT_TRUE(serial.OpenDevice(&owner, &bridge, pty.SlavePath(), 7, 19200, 'N', 8, 1, 0, 0))
        << serial.GetLastError();
    // Reception has to be started separately; opening alone does not do it for this back-end.
    serial.StartListener();
    // XON, XOFF, CR and LF are CI-V data, never flow control or line editing.
    const Bytes tricky = {0xFE, 0xFE, 0xE0, 0x58, 0x11, 0x13, 0x0D, 0x0A, 0x7F, 0x03, 0x1C, 0xFD};
    pty.Write(tricky);
    ASSERT_TRUE(WaitFor([&] { return owner.FrameCount() == 1; }));
    EXPECT_EQ(owner.frames[0], tricky);

    const Bytes out = {0xFE, 0xFE, 0x58, 0xE0, 0x11, 0x20, 0x13, 0x0D, 0xFD};
    ASSERT_EQ(serial.Write(out.data(), out.size()), 0);
    // Extra bytes would be returned too, so a CR expanded to CR LF, or a swallowed 0x11 or 0x13,
    // makes the comparison fail.
    EXPECT_EQ(pty.ReadAtLeast(out.size()), out);
}

TEST(SerialPty, ExclusiveOpen)
{
    test::RawPty pty;
    CSerialEx first, second;
    // The slave descriptor that the pty itself holds does not stand in the way of this first open.
    ASSERT_TRUE(first.OpenDevice(nullptr, nullptr, pty.SlavePath(), 1, 9600, 'N', 8, 1, 0, 0));
    EXPECT_FALSE(second.OpenDevice(nullptr, nullptr, pty.SlavePath(), 1, 9600, 'N', 8, 1, 0, 0));
    EXPECT_NE(second.GetLastError(), 0);
    // Closing must give up the claim on the device at once, as the next open relies on it.
    first.Close();
    EXPECT_TRUE(second.OpenDevice(nullptr, nullptr, pty.SlavePath(), 1, 9600, 'N', 8, 1, 0, 0));
}

TEST(SerialPty, MissingDeviceFailsCleanly)
{
    CSerialEx serial;
    EXPECT_FALSE(serial.OpenDevice(nullptr, nullptr, "/nonexistent/ttyX", 1, 9600, 'N', 8, 1, 0, 0));
    // The system's errno value is passed through unchanged.
    EXPECT_EQ(serial.GetLastError(), ENOENT);
    CSerialPort port;
    EXPECT_FALSE(port.InitDevice(nullptr, nullptr, "/nonexistent/ttyX", 1, 9600, 'N', 8, 1, 0, 0));
    // After a failed open, monitoring and writing return false.
    EXPECT_FALSE(port.StartMonitoring());
    const std::uint8_t frame[6] = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
    EXPECT_FALSE(port.WriteToPort(frame, 6));
}

TEST(SerialPty, SecondBackEndPostsBadSettings)
{
    test::RawPty pty;
    test::TestBridge bridge;
    RecordingOwner owner;
    CSerialPort port;
    // 12345 is not a standard baud rate, yet the open succeeds and the port stays open. The
    // failure reaches the owner later as EINVAL with port number 5, so a caller cannot learn of it
    // from the return value.
    ASSERT_TRUE(port.InitDevice(&owner, &bridge, pty.SlavePath(), 5, 12345, 'N', 8, 1, 0, 0));
    EXPECT_TRUE(port.IsOpen());
    ASSERT_TRUE(WaitFor([&] { return owner.ErrorCount() == 1; }));
    EXPECT_EQ(owner.errors[0], std::make_pair(EINVAL, 5));
}

// Both back-ends: frames to the owner without a listener, overflow reported
// as an empty frame, and a port that vanishes reported once.
class SerialBackEnd : public ::testing::TestWithParam<int> {
protected:
    // Both ports come last, so they are destroyed before the owner, bridge and terminal they work
    // with.
    RecordingOwner owner;
    test::TestBridge bridge;
    test::RawPty pty;
    CSerialEx ex;
    CSerialPort port;

    void SetUp() override
    {
        SetSerialFrameListener(nullptr);
        // Parameter 0 selects CSerialEx and 1 CSerialPort; the other object stays closed for the
        // whole test.
        if (GetParam() == 0) {
            ASSERT_TRUE(ex.OpenDevice(&owner, &bridge, pty.SlavePath(), 2, 19200, 'N', 8, 1, 0, 0));
            ex.StartListener();
        } else {
            ASSERT_TRUE(port.InitDevice(&owner, &bridge, pty.SlavePath(), 2, 19200, 'N', 8, 1, 0, 0));
            ASSERT_TRUE(port.StartMonitoring());
        }
    }
    // Evens out the two conventions: CSerialEx returns 0 on success, CSerialPort returns true.
    void Write(const Bytes& frame)
    {
        if (GetParam() == 0)
            ASSERT_EQ(ex.Write(frame.data(), frame.size()), 0);
        else
            ASSERT_TRUE(port.WriteToPort(frame.data(), static_cast<int>(frame.size())));
    }
};

TEST_P(SerialBackEnd, FramesReachTheOwnerInPieces)
{
    // The leading 0x33 is dropped, and 3 + 4 + 4 bytes then make up the 11 of kAnswer. The third
    // write also carries a complete second frame, so one read may hold the end of one frame and
    // all of the next.
    pty.Write({0x33, 0xFE, 0xFE, 0xE0});   // noise, then a frame in three pieces
    pty.Write({0x58, 0x03, 0x00, 0x00});
    pty.Write({0x25, 0x14, 0x00, 0xFD, 0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD});
    ASSERT_TRUE(WaitFor([&] { return owner.FrameCount() == 2; }));
    EXPECT_EQ(owner.frames[0], kAnswer);
    EXPECT_EQ(owner.frames[1], (Bytes{0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}));

    Bytes overlong = {0xFE, 0xFE};
    // Two opening bytes and 298 of filler without a closing 0xFD, which is more than the receiver
    // accepts as one frame.
    overlong.resize(300, 0x44);
    pty.Write(overlong);
    ASSERT_TRUE(WaitFor([&] { return owner.FrameCount() == 3; }));
    EXPECT_TRUE(owner.frames[2].empty());
    // A normal frame right after the overflow must arrive whole, with none of the filler left in
    // front of it.
    pty.Write(kAnswer);
    ASSERT_TRUE(WaitFor([&] { return owner.FrameCount() == 4; }));
    EXPECT_EQ(owner.frames[3], kAnswer);

    const Bytes request = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
    Write(request);
    EXPECT_EQ(pty.ReadAtLeast(request.size()), request);
}

TEST_P(SerialBackEnd, VanishingPortIsReportedOnce)
{
    pty.CloseMaster();
    // Waits for at least one report, so that surplus ones are left for the exact count at the end.
    ASSERT_TRUE(WaitFor([&] { return owner.ErrorCount() >= 1; }));
    // Give a busy loop the chance to report again; it must not.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Bytes request = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
    // Writing to the vanished port must not add a second report. CSerialEx has to return an error;
    // the result of CSerialPort is left open.
    if (GetParam() == 0)
        EXPECT_NE(ex.Write(request.data(), request.size()), 0);
    else
        port.WriteToPort(request.data(), static_cast<int>(request.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(owner.ErrorCount(), 1u);
    // The port number given in SetUp; the error code itself is not pinned down.
    EXPECT_EQ(owner.errors[0].second, 2);
}

// The generated names follow the parameter, so a failure shows which back-end it concerns.
INSTANTIATE_TEST_SUITE_P(BothKinds, SerialBackEnd, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "SerialPort" : "SerialEx"; });

} // namespace
} // namespace talvoro
