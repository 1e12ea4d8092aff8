#pragma once
// The simulated radio on a raw pseudo-terminal at 19200 baud, one serial
// back-end and the command engine, as the benchmarks set them up. The radio
// answers at once (no turnaround), so the wire is the only delay that is not
// the program's own.
#include "link/EngineTarget.h"
#include "link/FrameListener.h"
#include "link/GestCommand.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "platform/UiBridge.h"
#include "tools/SimPtyServer.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace talvoro {

inline constexpr int kBenchBaud = 19200;
inline constexpr std::uint8_t kBenchRadio = 0x58;

// Milliseconds `bytes` take on the wire at kBenchBaud (10 bits a byte).
inline double WireMs(int bytes)
{
    return std::chrono::duration<double, std::milli>(SimPtyServer::ByteTime(kBenchBaud) * bytes).count();
}

// The engine's "UI thread" calls run at once on the engine thread.
class DirectBridge : public UiBridge {
public:
    bool callBlocking(const std::function<void()>& fn, const std::atomic<bool>&) override
    {
        fn();
        return true;
    }
    void post(std::function<void()> fn) override { fn(); }
};

inline const char* BackEnd(int portKind)
{
    return portKind == 0 ? "CSerialEx" : "CSerialPort";
}

// The simulated radio of the benchmarks, started: the bench baud rate, no
// turnaround unless one is given.
inline std::unique_ptr<SimPtyServer> StartBenchRadio(int turnaroundMs = 0)
{
    SimPtyOptions options;
    options.baud = kBenchBaud;
    options.turnaroundMs = turnaroundMs;
    auto sim = std::make_unique<SimPtyServer>(options);
    std::string error;
    if (!sim->Start(&error))
        throw std::runtime_error(error);
    return sim;
}

// portKind 0: CSerialEx, otherwise CSerialPort (the two "PortaModo" settings).
// The engine's calls to the window go through bridge, or run at once on the
// engine thread when it is null. The owner of the target stops the link
// before the target goes.
class SimLink {
public:
    explicit SimLink(int portKind, UiBridge* bridge = nullptr) : m_pBridge(bridge ? bridge : &m_bridge)
    {
        m_sim = StartBenchRadio();
        if (portKind == 0) {
            m_serialEx = std::make_unique<CSerialEx>();
            if (!m_serialEx->OpenDevice(nullptr, m_pBridge, m_sim->SlavePath(), 1, kBenchBaud, 'N', 8, 1, 0, 0))
                throw std::runtime_error("CSerialEx does not open the pseudo-terminal");
            m_serialEx->StartListener();
            m_serial = static_cast<CSerial*>(m_serialEx.get());
        } else {
            m_serialPort = std::make_unique<CSerialPort>();
            if (!m_serialPort->InitDevice(nullptr, m_pBridge, m_sim->SlavePath(), 1, kBenchBaud, 'N', 8, 1, 0, 0) ||
                !m_serialPort->StartMonitoring())
                throw std::runtime_error("CSerialPort does not open the pseudo-terminal");
            m_serial = m_serialPort.get();
        }
        m_portKind = portKind;
    }

    ~SimLink() { Stop(); }

    // Starts the engine; its frames and idle ticks go to target.
    void Start(EngineTarget& target)
    {
        m_engine.Configure(&target, m_pBridge, m_portKind, 10'000, 200, kBenchRadio, nullptr, false);
        m_engine.Start(m_serial);
        SetSerialFrameListener(&m_engine);
    }

    void Stop()
    {
        if (!m_sim)
            return;
        m_engine.Stop(true);
        SetSerialFrameListener(nullptr);
        if (m_serialEx) {
            m_serialEx->StopListener();
            m_serialEx->Close();
        }
        m_serialEx.reset();
        m_serialPort.reset();
        m_sim->Stop();
        m_sim.reset();
    }

    CGestCommand& Engine() { return m_engine; }
    SimPtyServer& Server() { return *m_sim; }

private:
    int m_portKind = 0;
    DirectBridge m_bridge;
    UiBridge* m_pBridge;
    CGestCommand m_engine;
    std::unique_ptr<SimPtyServer> m_sim;
    std::unique_ptr<CSerialEx> m_serialEx;
    std::unique_ptr<CSerialPort> m_serialPort;
    void* m_serial = nullptr;
};

} // namespace talvoro
