#pragma once
// The radio-side scan page's logic: programs the radio's two scan edges
// (memories 0100 and 0101) with the range, mode, filter and step, and starts
// the radio's own scan or memory scan; Stop and Resume stop and restart it.
// The radio scans by itself: nothing here follows it.

#include <cstdint>
#include <string>

namespace talvoro {

class CIni;

inline constexpr const char* kScannerSettingsSection = "Scanner";

// Settings of ini section "Scanner".
struct RadioScanSettings {
    long long start = 0;     // "FrStart"
    long long end = 0;       // "FrStop"
    bool narrow = false;     // "Filtro"
    bool memories = false;   // "Memorie"
    std::string step = "5 KHz";
    std::string mode = "FM";

    void Load(const CIni& ini);
    void Save(CIni& ini) const;
};

class RadioScanHost {
public:
    virtual ~RadioScanHost() = default;
    virtual void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) = 0;
    virtual long long LowerLimit() const = 0;
    virtual long long UpperLimit() const = 0;
    virtual int DelayMemory() const = 0;      // m_DelayMemory, ms
    virtual void WaitWithMessages(int ms) = 0;
    virtual void ReadRadioState() = 0;        // without waiting
    virtual void Sync() = 0;                  // OnSync: speed test and the whole state read again
    // The page: a refusal's message (stop icon) and focus (true: the end edit).
    virtual void Refuse(unsigned id, long long lower, long long upper, bool focusEnd) = 0;
    virtual void UntickFilter() = 0;
    virtual void ShowStarted(bool started) = 0; // Scanning and Resume off, Stop on (true)
    virtual void SaveSettings() = 0;
};

class CRadioScan {
public:
    explicit CRadioScan(RadioScanHost& host) : m_host(host) {}

    // modeCode 0..6 (-1: none), stepCode the step list's position.
    void OnScanning(RadioScanSettings& settings, int modeCode, int stepCode);
    void OnResume();
    void OnStop();

private:
    void SetFrequency(long long hz);

    RadioScanHost& m_host;
};

} // namespace talvoro
