/*
 * Moves the software scanner page's settings between a ScanSoftSettings and the
 * kScannerSoftSection section. The flag memories picks the pair of keys that start and end go
 * through, so only the active scan mode's range is in the struct and the other one stays in the
 * ini. Load therefore settles the flag before it reads the range, and SwitchScanMode writes the
 * old range before it flips the flag.
 */
#include "scanning/ScanSoftSettings.h"

#include "controls/MyGridCompare.h"
#include "core/Ini.h"
#include "core/PrivateProfile.h"
#include "platform/Text.h"

#include <algorithm>
#include <climits>

namespace talvoro {

namespace {

constexpr int kMaxTime = 1000;

// Out-of-range values are replaced, not clamped: 1200 read for timeSql2 gives its fallback 100,
// while 0 and 1000 themselves pass.
int Bounded(int value, int fallback)
{
    return value < 0 || value > kMaxTime ? fallback : value;
}

const char* StartKey(bool memories) { return memories ? "MemStart" : "FrStart"; }
const char* EndKey(bool memories) { return memories ? "MemStop" : "FrStop"; }

} // namespace

int ReadPauseText(std::string_view text)
{
    std::string digits(text);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const long long value = ReadLeadingNumber(digits);
    // Limited in long long first, so that the cast to int cannot change the value.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int SelectByPrefix(const std::vector<std::string_view>& texts, std::string_view prefix)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (StartsWithNoCase(texts[i], prefix))
            return int(i);
    // An empty list gives 0 too, so a caller can't tell "no match" from a match on the first
    // entry.
    return 0;
}

void ScanSoftSettings::Load(const CIni& ini)
{
    const char* s = kScannerSoftSection;
    mode = ini.GetString(s, "Modo", "FM");
    step = ini.GetString(s, "Step", "5 KHz");
    narrow = ini.GetInt(s, "Filtro", 0) != 0;
    pause = ini.GetInt(s, "Pausa", 1000);
    pause1 = ReadPauseText(ini.GetString(s, "PausaSQL", "-1"));
    pause2 = ReadPauseText(ini.GetString(s, "PausaSQL2", "0"));
    log = ini.GetInt(s, "LogSQL", 0) != 0;
    record = ini.GetInt(s, "Registra", 0) != 0;
    timeSql1 = Bounded(ini.GetInt(s, "TimeSQL1", 50), 50);
    timeSql2 = Bounded(ini.GetInt(s, "TimeSQL2", 100), 100);
    timeSignal = Bounded(ini.GetInt(s, "TimeSignal", 50), 50);
    // Any value but 1 means frequencies. This must come before the two reads below, whose keys
    // depend on it.
    memories = ini.GetInt(s, "ScanMode", 0) == 1;
    start = ini.GetInt(s, StartKey(memories), 0);
    end = ini.GetInt(s, EndKey(memories), 0);
}

void ScanSoftSettings::Save(CIni& ini) const
{
    const SettingsBatch batch;
    const char* s = kScannerSoftSection;
    ini.WriteInt(s, StartKey(memories), int(start));
    ini.WriteInt(s, EndKey(memories), int(end));
    ini.WriteString(s, "Modo", mode.c_str());
    ini.WriteString(s, "Step", step.c_str());
    ini.WriteInt(s, "Filtro", narrow ? 1 : 0);
    ini.WriteInt(s, "LogSQL", log ? 1 : 0);
    ini.WriteInt(s, "Registra", record ? 1 : 0);
    ini.WriteInt(s, "Pausa", pause);
    // Written without dots: a pause read as "1.500" goes back as "1500", which ReadPauseText reads
    // the same.
    ini.WriteString(s, "PausaSQL", std::to_string(pause1).c_str());
    ini.WriteString(s, "PausaSQL2", std::to_string(pause2).c_str());
    ini.WriteInt(s, "TimeSQL1", timeSql1);
    ini.WriteInt(s, "TimeSQL2", timeSql2);
    ini.WriteInt(s, "TimeSignal", timeSignal);
    ini.WriteInt(s, "ScanMode", memories ? 1 : 0);
}

void ScanSoftSettings::SwitchScanMode(CIni& ini)
{
    const SettingsBatch batch;
    const char* s = kScannerSoftSection;
    ini.WriteInt(s, StartKey(memories), int(start));
    ini.WriteInt(s, EndKey(memories), int(end));
    // From here StartKey and EndKey name the other mode's keys; flipping earlier would store this
    // range over that mode's.
    memories = !memories;
    start = ini.GetInt(s, StartKey(memories), 0);
    end = ini.GetInt(s, EndKey(memories), 0);
    ini.WriteInt(s, "ScanMode", memories ? 1 : 0);
}

} // namespace talvoro
