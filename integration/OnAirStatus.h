#pragma once
// The on-air status for two web logbooks ("HrdLog" and "RavikLog"): their
// settings in ini section "OnAir", the 5-second tick and its counters, the
// status line handed to the companion program "OnAir" of the program folder,
// and the one start of "HrdLogCat" per run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;
class CLanguageTable;

// Control ids of the on-air page.
enum OnAirControl : int {
    IDC_ONAIR_HRD_ENABLE = 1363,
    IDC_ONAIR_CAT_ENABLE = 1367,
    IDC_ONAIR_HRD_CALL = 1104,
    IDC_ONAIR_HRD_CODE = 1021,
    IDC_ONAIR_HRD_RADIO = 1023,
    IDC_ONAIR_HRD_MODE = 1024,
    IDC_ONAIR_HRD_REFRESH = 1025,
    IDC_ONAIR_HRD_LINK = 1267,
    IDC_ONAIR_HRD_SEND = 1365,
    IDC_ONAIR_RAVIK_ENABLE = 1364,
    IDC_ONAIR_RAVIK_CALL = 1105,
    IDC_ONAIR_RAVIK_CODE = 1022,
    IDC_ONAIR_RAVIK_RADIO = 1026,
    IDC_ONAIR_RAVIK_MODE = 1027,
    IDC_ONAIR_RAVIK_REFRESH = 1028,
    IDC_ONAIR_RAVIK_SEND = 1366,
};

inline constexpr int kOnAirTickSeconds = 5;
inline constexpr int kOnAirFirstDelaySeconds = 30;
inline constexpr const char* kOnAirSection = "OnAir";
inline constexpr const char* kOnAirProgram = "OnAir";
inline constexpr const char* kCatalogProgram = "HrdLogCat";
inline constexpr const char* kCatalogArgument = "706";
// The items of the two refresh lists, in their fixed order (the stored value
// is the position).
inline const std::vector<std::string> kHrdRefreshItems{"10", "20", "30", "40", "50", "60"};
inline const std::vector<std::string> kRavikRefreshItems{"15", "25", "35", "45", "55", "65"};

// A code as the ini stores it: ScrambleText's bytes as they are when they
// make a safe value, else "~x" and the hexadecimal digits of every scrambled
// byte (so CR, LF, a lost character or blanks at the ends never break it).
std::string EncodeStoredCode(std::string_view plain);
// The plain code of a stored value, of either form.
std::string DecodeStoredCode(std::string_view stored);

// What the status line takes from the main window.
struct OnAirRadio {
    std::int64_t frequency = 0;   // the shown frequency in Hz
    std::string modeName;         // the current mode's name
    std::string modelName;        // the translated name of the radio model ("" for "OTHER")
    std::string callSign;         // the station call sign
    std::string dataFolder;       // the program folder, ending in "/"
};

// The fields of one status line, before they are joined by ";".
std::string BuildStatusLine(std::string_view service, std::int64_t frequency, std::string_view mode,
                            std::string_view radio, std::string_view call, std::string_view code);

// The page's controls as the logic reads and sets them.
class OnAirView {
public:
    virtual ~OnAirView() = default;
    virtual std::string EditText(int id) const = 0;
    virtual bool GetCheck(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual void FocusControl(int id) = 0;
};

class COnAirModel {
public:
    // Starts a companion program (path, argv); the outcome is not looked at.
    using Starter = std::function<void(const std::string& path, const std::vector<std::string>& argv)>;

    COnAirModel(CIni& ini, const CLanguageTable& language, OnAirView& view, std::function<OnAirRadio()> radio);

    // Reads the settings (the view then shows them) and starts counting.
    void Initialise();
    // The 5-second tick.
    void OnTimer();

    bool SendHrdStatus();
    bool SendRavikStatus(bool off);
    bool ValidateAndSendHrd();
    bool ValidateAndSendRavik(bool off);
    void StartCatalogProgram();

    // The controls' handlers.
    void OnHrdEnable();
    void OnRavikEnable();
    void OnHrdSendNow();
    void OnRavikSendNow();
    void OnCatEnable();
    void OnKillFocus(int editId);
    // The member an edit of the page shows, or null for another control.
    const std::string* EditValue(int editId) const;
    void OnSelChangeRefresh(int listId, int index);
    // The program closes: the second service gets its off line.
    void Shutdown();

    // The stored refresh index of a list, and the seconds of a position (0
    // when it selects nothing).
    static int RefreshSeconds(int listId, int index);

    // Replaces how companions start (tests) and how the .NET runtime is found.
    void SetStarter(Starter starter) { m_start = std::move(starter); }
    void SetRuntimeCheck(std::function<bool()> check) { m_runtimeAvailable = std::move(check); }

    int m_nHrdCounter = 0;
    int m_nRavikCounter = 0;
    bool m_bCounting = false;
    bool m_bCatStarted = false;
    bool m_bHrdLog = false;
    bool m_bHrdLogCat = false;
    std::string m_strHrdCall;
    std::string m_strHrdCode;
    std::string m_strHrdRadio;
    std::string m_strHrdMode;
    int m_nHrdRefreshIndex = 2;
    int m_nHrdRefresh = 0;
    bool m_bRavikLog = false;
    std::string m_strRavikCall;
    std::string m_strRavikCode;
    std::string m_strRavikRadio;
    std::string m_strRavikMode;
    int m_nRavikRefreshIndex = 2;
    int m_nRavikRefresh = 0;

private:
    struct Service;
    Service HrdService();
    Service RavikService();
    bool SendStatus(const Service& service, bool off);
    bool ValidateAndSend(const Service& service, bool off);
    void StartCompanion(const std::string& name, const std::string& argument);

    CIni& m_ini;
    const CLanguageTable& m_language;
    OnAirView& m_view;
    std::function<OnAirRadio()> m_radio;
    Starter m_start;
    std::function<bool()> m_runtimeAvailable;
};

// Whether a .NET 4 runtime can run "HrdLogCat": the "mono" program on PATH.
bool DotNetRuntimeAvailable();

} // namespace talvoro
