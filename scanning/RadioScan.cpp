/*
 * Turns the scan page's settings into radio commands sent through the host, and keeps those
 * settings in an ini section. A range scan is checked, written into the radio's two edge memories
 * and then started; a memory scan skips the programming. The edge commands build on one another,
 * so their order matters. OnScanning ends in OnResume, which is also the way to restart a stopped
 * scan.
 */
#include "scanning/RadioScan.h"

#include "core/Ini.h"
#include "core/PrivateProfile.h"
#include "link/CivFrame.h"
#include "panel/FrameSender.h"
#include "scanning/ScanPresets.h"
#include "scanning/SoftScan.h"

namespace talvoro {

namespace {

// The bank goes out as the sub byte and the edge as the data byte: 0x01 with 0x00 is memory 0100,
// 0x01 with 0x01 is 0101.
constexpr std::uint8_t kScanEdgeBank = 0x01;
constexpr std::uint8_t kScanEdge1 = 0x00;
constexpr std::uint8_t kScanEdge2 = 0x01;

} // namespace

void RadioScanSettings::Load(const CIni& ini)
{
    const char* s = kScannerSettingsSection;
    start = ini.GetInt(s, "FrStart", 0);
    end = ini.GetInt(s, "FrStop", 0);
    narrow = ini.GetInt(s, "Filtro", 0) != 0;
    memories = ini.GetInt(s, "Memorie", 0) != 0;
    step = ini.GetString(s, "Step", "5 KHz");
    mode = ini.GetString(s, "Modo", "FM");
}

void RadioScanSettings::Save(CIni& ini) const
{
    const SettingsBatch batch;
    const char* s = kScannerSettingsSection;
    ini.WriteInt(s, "FrStart", int(start));
    ini.WriteInt(s, "FrStop", int(end));
    ini.WriteString(s, "Modo", mode.c_str());
    ini.WriteString(s, "Step", step.c_str());
    ini.WriteInt(s, "Filtro", narrow ? 1 : 0);
    ini.WriteInt(s, "Memorie", memories ? 1 : 0);
}

void CRadioScan::SetFrequency(long long hz)
{
    std::uint8_t bcd[5];
    CSoftScan::FrequencyToBcd(hz, bcd);
    // The first of the five BCD bytes travels as the sub byte, the other four as data.
    m_host.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
}

void CRadioScan::OnScanning(RadioScanSettings& s, int modeCode, int stepCode)
{
    if (s.memories) {
        m_host.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
    } else {
        const long long lower = m_host.LowerLimit();
        const long long upper = m_host.UpperLimit();
        // Checked before any command goes out, so a refused range leaves the radio as it was.
        if (const unsigned id = CheckScanRange(s.start, s.end, lower, upper)) {
            m_host.Refuse(id, lower, upper, id == kStrScanEndOutOfLimits);
            return;
        }
        const std::uint8_t edges[] = {kScanEdge1, kScanEdge2};
        const long long ends[] = {s.start, s.end};
        m_host.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
        // Each pass selects the edge's channel before setting mode and frequency, and writes the
        // memory last, once both are set.
        for (int i = 0; i < 2; ++i) {
            m_host.SendCommand(kCmdSelectChannel, kScanEdgeBank, &edges[i], false);
            SendScanMode(m_host, modeCode, s.narrow);
            SetFrequency(ends[i]);
            m_host.SendCommand(CIV_MEMORY_CLEAR, 0, nullptr, false);
            m_host.SendCommand(CIV_MEMORY_WRITE, 0, nullptr, false);
        }
        // The loop leaves the radio on the second edge's memory, so go back to the VFO and set it
        // to the start of the range.
        m_host.SendCommand(kCmdVfoMode, 0, nullptr, false);
        SendScanMode(m_host, modeCode, s.narrow);
        SetFrequency(s.start);
    }
    m_host.SendCommand(CIV_STEP, std::uint8_t(stepCode), nullptr, false);
    OnResume();
}

void CRadioScan::OnResume()
{
    // The scan command comes last, after the state has been requested and the settings saved.
    m_host.ReadRadioState();
    m_host.ShowStarted(true);
    m_host.SaveSettings();
    m_host.SendCommand(CIV_SCAN, kCivScanStart, nullptr, false);
}

void CRadioScan::OnStop()
{
    m_host.SendCommand(CIV_SCAN, kCivScanStop, nullptr, false);
    m_host.ShowStarted(false);
    m_host.WaitWithMessages(m_host.DelayMemory());
    m_host.Sync();
}

} // namespace talvoro
