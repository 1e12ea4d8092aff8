#pragma once
// The software scanner page's settings, ini section "ScannerSoft": each scan
// mode (frequencies, memory channels) keeps its own range.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;

inline constexpr const char* kScannerSoftSection = "ScannerSoft";

struct ScanSoftSettings {
    bool memories = false;   // "ScanMode" 1
    long long start = 0;     // "FrStart" or "MemStart"
    long long end = 0;       // "FrStop" or "MemStop"
    std::string mode = "FM"; // "Modo": the entry that begins with it
    std::string step = "5 KHz";
    bool narrow = false;     // "Filtro"
    int pause = 1000;        // "Pausa"
    int pause1 = -1;         // "PausaSQL", '.' removed
    int pause2 = 0;          // "PausaSQL2"
    bool log = false;        // "LogSQL"
    bool record = false;     // "Registra"
    int timeSql1 = 50;       // 0..1000
    int timeSql2 = 100;      // 0..1000
    int timeSignal = 50;     // 0..1000

    void Load(const CIni& ini);
    void Save(CIni& ini) const;
    // The range of the other scan mode is loaded after the shown one is kept.
    void SwitchScanMode(CIni& ini);
};

// The first of the texts that begins with the prefix (ASCII letters without
// regard to case), else 0 (the first entry).
int SelectByPrefix(const std::vector<std::string_view>& texts, std::string_view prefix);
// A pause text as the page stores it ("1.500", "-1"): '.' removed, then a
// decimal integer; 0 when there is none.
int ReadPauseText(std::string_view text);

} // namespace talvoro
