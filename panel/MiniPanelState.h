#pragma once
// What the mini panel shows, kept by the main window's state broadcasts
// (remote code, value), and the remote commands its buttons send back.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvoro {

// The mini panel's buttons that send a remote command.
enum class MiniButton { VfoA, VfoB, Att, Pre, Filter };

// A remote command: code and value.
using RemoteMessage = std::pair<int, int>;

class CMiniPanelState {
public:
    static constexpr int kMaxFrequency = 999999999;

    // modeNames: the main window's full mode list, by CI-V mode code.
    explicit CMiniPanelState(std::vector<std::string> modeNames);

    // Applies a broadcast; false when the code is not shown here or the
    // value is out of its range (nothing changes then).
    bool OnRemote(int code, int value);

    // "S %d" up to S 9, "S 9+%d" in decibels above.
    std::string SMeterText() const;

    // The command a button sends: what the panel shows decides the value,
    // so the main window switches the function over.
    RemoteMessage Command(MiniButton button) const;
    // The command of a frequency typed by hand: only within the limits (both
    // included), in whole hertz.
    static std::optional<RemoteMessage> ManualFrequency(double hz, int lower, int upper);
    // The command of an entry of the Mode menu (0 LSB ... 6 WFM).
    static std::optional<RemoteMessage> ModeChoice(int index);

    std::int64_t m_nFrequency = 0;
    bool m_bFrequencyShown = false;   // nothing shown before the first one
    std::string m_strMode;
    int m_nSMeter = 0;
    bool m_bSMeterShown = false;
    bool m_bFilter = false;
    bool m_bVfoA = false;
    bool m_bVfoB = false;
    bool m_bAtt = false;
    bool m_bPre = false;

private:
    std::vector<std::string> m_arrModeNames;
};

} // namespace talvoro
