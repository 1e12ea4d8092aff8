#pragma once
// The PTT settings: the port and line that key the transmitter, the hot key,
// the clipboard texts, the PTT window's stay-on-top switch and the Tune time,
// as stored in the ini file and as the PTT settings dialog shows them.

#include "link/PortList.h"

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;
class CProfile;

// The configuration dialog's copy of the PTT settings, filled on OK when the
// dialog was opened from there.
struct PttSetFields {
    int m_nPttPin = 0;                  // 0 RTS, 1 DTR
    std::string m_strPttPort = "OFF";   // "OFF" or "COM<n>"
    std::string m_strPttOff;
    std::string m_strPttOn;
    bool m_bPttFront = true;
    int m_nPttKey = 0;                  // virtual-key code
    int m_nTuneSec = 5;
};

class CPttSettings {
public:
    static constexpr int kPortLines = 40;

    // The stored values ("Setup"/"PTTPorta" ... "TxRx"/"TuneSec").
    struct Values {
        int nPort = 0;                  // 0 none
        int nPin = 0;                   // 1 DTR, other RTS
        std::string strOn = "@[on]@";
        std::string strOff = "@[off]@";
        bool bFront = true;
        int nKey = 0;
        int nTuneSec = 5;
    };

    // What the dialog enables.
    struct ControlStates {
        bool bPort = true;
        bool bPin = true;
        bool bTexts = true;   // both clipboard texts
        bool bKey = true;
        bool bTune = true;
        bool bFront = true;
    };

    static Values Load(const CIni& ini);
    // Writes every key, in the order the settings are listed above.
    static void Save(CIni& ini, const Values& values);

    // "OFF", then "COM1" to "COM40"; with a profile, the ports enumerated
    // show their descriptions, those above 40 after the forty lines.
    static std::vector<PortLine> PortLines(CProfile* profile = nullptr, const PortEnumerationRoots& roots = {});
    // "NONE", "CTRL", "ALT GR", "F11", "F12".
    static std::vector<std::string> KeyNames();
    // "OFF" for 0, else "COM<n>".
    static std::string PortText(int port);
    // 0 for "OFF" (case ignored), else the number of all digits after "COM"
    // (0 without any).
    static int PortNumber(std::string_view text);
    // The port OK stores: the chosen line's number, or the stored port when
    // no line is selected (a stored port beyond the list: an empty name).
    static int PortOnOk(std::string_view chosenName, int storedPort);
    // The name of a hot-key code; "NONE" for a code not offered.
    static std::string KeyName(int code);
    // The code of a name (case ignored); 0 for any other name.
    static int KeyCodeFromName(std::string_view name);
    // The first line beginning with text (case ignored), or -1.
    static int FindLine(const std::vector<std::string>& lines, std::string_view text);
    // A whole integer, blanks around it allowed; false for anything else.
    static bool ParseInteger(std::string_view text, int& value);

    static ControlStates UpdateControls(std::string_view portText, bool driverLink, bool fromPttWindow);
};

} // namespace talvoro
