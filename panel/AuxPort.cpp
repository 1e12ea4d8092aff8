/*
 * Opens, closes and drives the lines of a second serial port beside the CAT port. Each operation
 * first looks at m_bDriverLink: on a driver link the call goes to the driver, otherwise to a port
 * object held by the radio link. There m_nPortMode selects between CSerialPort and CSerialEx. The
 * number in m_nAuxPort marks the port as open, and 0 means closed.
 */
#include "panel/AuxPort.h"

#include "link/Serial.h"
#include "link/SerialPort.h"
#include "panel/DriverLink.h"
#include "panel/PanelContext.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "platform/SerialDevice.h"

namespace talvoro {

namespace {

constexpr int kAuxEventMask = 9;   // received characters and CTS, kept for the port's callers
constexpr int kLineOff = 0;
constexpr int kPortAux = 0;
constexpr int kPortCat = 1;

} // namespace

int CAuxPort::Open(int port)
{
    CPanelState& s = m_ctx.state;
    if (s.m_nAuxPort != 0)
        return kAlreadyOpen;
    if (port < 1)
        return kBelowOne;
    if (s.m_bDriverLink) {
        if (m_ctx.driver)
            m_ctx.driver->OpenCom(port);
        s.m_nAuxPort = port;
        return kOpened;
    }
    // Compared only off the driver link, where this program itself holds the CAT port.
    if (port == s.m_nPort)
        return kIsCatPort;
    auto device = [this]() -> std::unique_ptr<SerialDevice> {
        return m_link.m_newSerialDevice ? m_link.m_newSerialDevice() : nullptr;
    };
    bool ok;
    if (s.m_nPortMode) {
        if (m_link.m_pAuxSerialPort)
            return kAlreadyOpen;
        m_link.m_pAuxSerialPort = std::make_unique<CSerialPort>(device());
        ok = m_link.m_pAuxSerialPort->InitPort(&m_link, &m_ctx.bridge, port, s.m_nBaud, s.m_cParity, s.m_nDataBits,
                                                s.m_nStopBits, kAuxEventMask, CSerialPort::kWriteBufferSize,
                                                kLineOff, kLineOff);
        // A failed object is dropped at once; left in place, it would make the next Open answer
        // kAlreadyOpen.
        if (!ok)
            m_link.m_pAuxSerialPort.reset();
    } else {
        if (m_link.m_pAuxSerialEx)
            return kAlreadyOpen;
        m_link.m_pAuxSerialEx = std::make_unique<CSerialEx>(device());
        ok = m_link.m_pAuxSerialEx->OpenPort(&m_link, &m_ctx.bridge, port, s.m_nBaud, s.m_cParity, s.m_nDataBits,
                                              s.m_nStopBits, kLineOff, kLineOff);
        if (!ok)
            m_link.m_pAuxSerialEx.reset();
    }
    if (!ok)
        return kDidNotOpen;
    s.m_nAuxPort = port;
    return kOpened;
}

int CAuxPort::Close()
{
    // Cleared on both paths, so that Open accepts a new port afterwards.
    m_ctx.state.m_nAuxPort = 0;
    if (m_ctx.state.m_bDriverLink) {
        if (m_ctx.driver)
            m_ctx.driver->CloseCom();
        return 0;
    }
    m_link.CloseAuxPort();
    return 0;
}

int CAuxPort::SetDtr(int value)
{
    return SetLine(value, true);
}

int CAuxPort::SetRts(int value)
{
    return SetLine(value, false);
}

int CAuxPort::SetLine(int value, bool dtr)
{
    // For 0x00010000 the port is 0 and the control 1. The shift is done unsigned, so a negative
    // value does not spread its sign: 0xFFFF0001 gives control 65535, not -1.
    const int port = value & 0xFFFF;
    const int control = static_cast<int>(static_cast<unsigned>(value) >> 16);
    const CPanelState& s = m_ctx.state;
    if (s.m_bDriverLink) {
        // Port and control go to the driver unchecked, and the reply is 0 even without a driver
        // object.
        if (m_ctx.driver)
            dtr ? m_ctx.driver->SetDtr(port, control) : m_ctx.driver->SetRts(port, control);
        return 0;
    }
    // DTR reaches the auxiliary port (0) and the CAT port (1); RTS the CAT port only.
    CSerialPort* serialPort = nullptr;
    CSerialEx* serialEx = nullptr;
    if (port == kPortAux && dtr) {
        serialPort = m_link.m_pAuxSerialPort.get();
        serialEx = m_link.m_pAuxSerialEx.get();
    } else if (port == kPortCat) {
        serialPort = m_link.m_pSerialPort.get();
        serialEx = m_link.m_pSerialEx.get();
    } else {
        return -1;
    }
    // The two classes report success in opposite ways, true from CSerialPort and 0 from CSerialEx;
    // both become 0 or -1 here.
    if (s.m_nPortMode) {
        if (!serialPort)
            return -1;
        return (dtr ? serialPort->SetDtrControl(control) : serialPort->SetRtsControl(control)) ? 0 : -1;
    }
    if (!serialEx)
        return -1;
    return (dtr ? serialEx->SetDtrControl(control) : serialEx->SetRtsControl(control)) == 0 ? 0 : -1;
}

} // namespace talvoro
