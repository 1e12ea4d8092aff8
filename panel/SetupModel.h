#pragma once
// What the configuration dialog decides: the settings it reads (with its own
// defaults), the port rule, the model choice, the three summaries, OK's checks
// and write order (key by key: a failed check leaves the keys before it
// written), the restore of defaults and the restart mark of the main window.

#include "controls/ColorRef.h"
#include "link/ComSetFields.h"
#include "link/DriverAbi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;
class CLanguageTable;
class CPanelState;
class CProfile;
class DriverApi;
class Prompter;


// The driver library as the configuration dialog uses it. Every call is safe
// with no library loaded.
class SetupDriver {
public:
    virtual ~SetupDriver() = default;
    virtual bool Load(const std::string& path) = 0;   // LoadDriverDll
    virtual void Unload() = 0;                        // UnloadDriverDll
    virtual void Stop() = 0;                          // DrvStop
    virtual bool IsSupportPtt() = 0;
    virtual bool IsSupportAudio() = 0;
    virtual void Setup() = 0;                         // DrvSetup(main window, WM_DRIVER_HELP)
};

// SetupDriver over the program's driver binding.
class DriverApiSetupDriver : public SetupDriver {
public:
    DriverApiSetupDriver(DriverApi& api, const DrvHost* host) : m_api(api), m_host(host) {}
    bool Load(const std::string& path) override;
    void Unload() override;
    void Stop() override;
    bool IsSupportPtt() override;
    bool IsSupportAudio() override;
    void Setup() override;

private:
    DriverApi& m_api;
    const DrvHost* m_host;
};

// A temporary audio engine for the audio summary.
class SetupAudio {
public:
    virtual ~SetupAudio() = default;
    // 0 when the engine is ready, otherwise the status of the failure.
    virtual int Init() = 0;
    virtual void SetFormat(const std::vector<std::uint8_t>& format) = 0;
    virtual std::string FormatTag() const = 0;
    virtual std::string FormatDetails() const = 0;
    virtual void Release() = 0;
};

struct SetupServices {
    CIni& ini;
    CProfile& profile;
    const CLanguageTable& language;
    Prompter& prompter;
    CPanelState& main;              // the main window: restart mark, driver link, data folder
    SetupDriver& driver;
    SetupAudio* audio = nullptr;    // null: no audio support built in
    std::function<void(int ms)> pause = [](int) {};
    std::function<void(bool on)> waitCursor = [](bool) {};
};

class CSetupModel : public ComSetFields, public ComSetOwner {
public:
    // Control ids the checks put the focus on.
    enum { IDC_ADDRESS = 1025, IDC_MODEL = 1209 };

    explicit CSetupModel(SetupServices services);

    // Reads every setting (the port rule included) and builds the summaries.
    void Load();
    // The name of a model index, translated; "" outside the model table.
    std::string ModelName(int index) const;
    // The default addresses of the named models, two to a line, as the
    // dialog shows them beside the address.
    static std::string AddressHint();
    // A new model: address text, G extensions and the check box's state.
    void OnModelChange(int selection);

    void UpdateSummary();

    // The address text as a number: one or two hexadecimal digits (any
    // case); -1 for anything else.
    static int ParseAddress(std::string_view text);
    // A whole decimal number with an optional sign and blanks around it.
    static bool ParseInteger(std::string_view text, int& value);
    // Each component v: v + 40 below 216, else 255.
    static COLORREF LightText(COLORREF text);
    // Each component v: v + 80 below 176, else 255.
    static COLORREF LightBackground(COLORREF background);

    COLORREF Background() const { return ColorRgb(m_nBkgR, m_nBkgG, m_nBkgB); }
    COLORREF Text() const { return ColorRgb(m_nTextR, m_nTextG, m_nTextB); }
    COLORREF CheckOn() const { return ColorRgb(m_nCheckOnR, m_nCheckOnG, m_nCheckOnB); }
    void SetBackground(COLORREF c);
    void SetText(COLORREF c);
    void SetCheckOn(COLORREF c);

    struct OkResult {
        bool ok = true;
        int focusId = 0;   // the control of a failed check
    };
    // Writes the members (which the window has filled) key by key; a failed
    // check shows its message and stops. On success: restart mark, driver unloaded.
    OkResult OnOK();
    // Asks; Yes deletes the keys of the defaults, asks the next start to
    // forget the saved positions and sets the restart mark. True: close the dialog.
    bool OnRestoreDefaults();
    // A language was chosen (not cancelled).
    void OnLanguageChosen();

    // ComSetOwner.
    ComSetFields& ComFields() override { return *this; }
    bool LoadDriver(const std::string& text) override;
    void RunDriverSetup() override;

    std::string m_strAddress;
    std::string m_strLog;
    std::string m_strDecimal;
    int m_bAutoMode = 1;
    int m_nMultiplier = 1000;
    int m_nSMeterLow = 38;
    int m_nSMeterDivisor = 10;
    int m_nRefresh = 300;
    int m_nTimeout = 200;
    std::string m_strPttOn = "@[on]@";
    std::string m_strPttOff = "@[off]@";
    int m_bPttFront = 1;
    int m_nPttKey = 0;
    int m_nTuneSec = 5;
    int m_nModel = -1;
    std::string m_strModel;
    std::string m_strPortSummary;
    std::string m_strPttSummary;
    std::string m_strAudioSummary;
    bool m_bPttOnDriver = false;        // the PTT summary names the driver, no port
    std::string m_strUtcOffset = "AUTO";
    int m_bExtensions = 0;
    bool m_bExtensionsEnabled = true;   // the G check box
    int m_nDelayCommand = 100;
    int m_nBkgR = 0, m_nBkgG = 0, m_nBkgB = 0;
    int m_nTextR = 90, m_nTextG = 230, m_nTextB = 90;
    int m_nCheckOnR = 255, m_nCheckOnG = 0, m_nCheckOnB = 0;
    int m_bToolTips = 1;
    int m_nLatency = 0;
    std::string m_strFontMain = "Arial";
    int m_nFontSizeMain = 9;
    std::string m_strFontOther = "Arial";
    int m_nFontSizeOther = 9;

private:
    std::string DriverFileName() const;
    std::string AudioSummary();
    void Stop(unsigned stringId);

    SetupServices m_svc;
};

} // namespace talvoro
