/*
 * Carries the settings of the setup dialog between the stored configuration and the fields the
 * dialog edits. Load fills the fields from the ini and, for the fonts, the profile; UpdateSummary
 * derives the port, PTT and audio lines from them; OnOK checks address and model and writes the
 * fields back. Load has to come before OnOK, which writes whatever the fields hold at that moment.
 * Changes that the main window must take up are signalled through its m_bConfigChanged flag.
 * Driver calls go through the driver service, which DriverApiSetupDriver implements by forwarding
 * to the driver API.
 */
#include "panel/SetupModel.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "core/Profile.h"
#include "link/ComSetModel.h"
#include "link/DriverApi.h"
#include "link/DriverLink.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace talvoro {

namespace {

// The whole number after "COM"; 0 without digits.
int NumberAfterCom(std::string_view text)
{
    // The prefix is matched without regard to case, and reading stops at the first non-digit:
    // "com12:" gives 12.
    if (text.size() < 3 || !EqualNoCase(text.substr(0, 3), "COM"))
        return 0;
    int n = 0;
    for (std::size_t i = 3; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before the multiplication, so n cannot overflow: the largest value let through,
        // 100000000, becomes at most 1000000009. A further digit gives 0.
        if (n > 100000000)
            return 0;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// An address as the dialog shows it: two lower-case hexadecimal digits.
std::string AddressText(std::uint8_t address)
{
    return fmt::format("{:02x}", address);
}

// Brightens one colour channel, with white as the ceiling. The callers pass limit = 256 - add, so
// the sum never passes 255: with 40 and 216, 215 becomes 255 and 216 goes straight to 255.
int Lighten(int v, int add, int limit)
{
    v &= 0xFF;
    return v < limit ? v + add : 255;
}

} // namespace

bool DriverApiSetupDriver::Load(const std::string& path) { return m_api.LoadDriverDll(path); }
void DriverApiSetupDriver::Unload() { m_api.UnloadDriverDll(); }
void DriverApiSetupDriver::Stop() { m_api.DrvStop(); }
bool DriverApiSetupDriver::IsSupportPtt() { return m_api.DrvIsSupportPTT(); }
bool DriverApiSetupDriver::IsSupportAudio() { return m_api.DrvIsSupportAudio(); }
void DriverApiSetupDriver::Setup() { m_api.DrvSetup(m_host); }

CSetupModel::CSetupModel(SetupServices services) : m_svc(std::move(services))
{
    m_bDriver = false;
    m_nLatency = 0;
}

// An index that is no model gives an empty name. Only kModelOther falls back to translating its
// built-in name when the language table has no string; another model's name then stays empty.
std::string CSetupModel::ModelName(int index) const
{
    if (!IsRadioModel(index))
        return {};
    const RadioModel& model = RadioModelOf(index);
    std::string name = m_svc.language.LoadTranslatedString(model.nameId);
    return name.empty() && index == kModelOther ? m_svc.language.Translate(model.name) : name;
}

void CSetupModel::Load()
{
    const CIni& ini = m_svc.ini;
    m_strBaud = fmt::format("{}", ini.GetInt("Setup", "Baud", 19200));
    m_nDataBits = ini.GetInt("Setup", "Bit", 8);
    // Not padded, so address 4 shows as "4", which ParseAddress reads as well as "04". A negative
    // setting shows as eight digits and is refused there for its length.
    m_strAddress = fmt::format("{:x}", static_cast<unsigned>(ini.GetInt("Setup", "Indirizzo", 0)));
    m_bExtensions = ini.GetInt("Setup", "VersioneG", 0);
    m_nModel = ini.GetInt("Setup", "RTX", -1);
    m_strModel = ModelName(m_nModel);
    m_bExtensionsEnabled = RadioModelOf(m_nModel).extensions;
    m_strParity = ini.GetString("Setup", "Parita", "N");
    const int pttPort = ini.GetInt("Setup", "PTTPorta", 0);
    // Zero or a negative port means no PTT port; OnOK writes "OFF" back as 0.
    m_strPttPort = pttPort > 0 ? fmt::format("COM{}", pttPort) : "OFF";
    m_nPttPin = ini.GetInt("Setup", "PTTPin", 0);
    m_strPttOn = ini.GetString("Setup", "PTTCopyON", "@[on]@");
    m_strPttOff = ini.GetString("Setup", "PTTCopyOFF", "@[off]@");
    m_bPttFront = ini.GetInt("Setup", "PTTFront", 1);
    m_nPttKey = ini.GetInt("Setup", "PTTKey", 0);
    m_nTuneSec = ini.GetInt("TxRx", "TuneSec", 5);

    // Port rule: port 0 is a driver, or COM1 when no driver is named.
    int port = LinkPortSetting(ini);
    m_strDriver = ini.GetString("Setup", "Driver", "");
    m_bDriver = false;
    // A port other than 0 wins over a driver name that is still stored: m_bDriver stays false and
    // the name is only kept in its field.
    if (port == 0) {
        if (m_strDriver.empty())
            port = 1;
        else
            m_bDriver = true;
    }
    // With a driver this reads "COM0"; OnOK then goes by m_bDriver and not by this text.
    m_strPort = fmt::format("COM{}", port);

    m_nStopBits = ini.GetInt("Setup", "Stop", 1);
    m_nRts = ini.GetInt("Setup", "RTS", 1);
    m_nDtr = ini.GetInt("Setup", "DTR", 1);
    m_nPortMode = ini.GetInt("Setup", "PortaModo", 0);
    // Must follow the port, PTT, RTS and DTR fields, since it reads them and may clear RTS or DTR.
    UpdateSummary();

    m_nDelayCommand = ini.GetInt("Setup", "DelayCommand", 100);
    m_strLog = ini.GetString("Setup", "Log", "");
    m_strUtcOffset = ini.GetString("Setup", "UTCOffset", "AUTO");
    m_bAutoMode = ini.GetInt("Cluster", "AutoMode", 1);
    m_nMultiplier = ini.GetInt("Cluster", "Moltiplicatore", 1000);
    // The setting is a character code cut to 7 bits: 46 gives ".", and so does 174 (128 + 46).
    // Zero gives an empty field.
    const char decimal = static_cast<char>(ini.GetInt("Cluster", "Decimale", 46) & 0x7F);
    m_strDecimal = decimal ? std::string(1, decimal) : std::string();
    m_nSMeterLow = ini.GetInt("S-Meter", "Inferiore", 38);
    m_nSMeterDivisor = ini.GetInt("S-Meter", "Divisore", 10);
    m_nRefresh = ini.GetInt("S-Meter", "Refresh", 300);
    m_nTimeout = ini.GetInt("Setup", "Timeout", 200);
    // The fonts are kept in the profile, not in the ini, so OnRestoreDefaults does not reset them.
    m_nFontSizeMain = m_svc.profile.GetProfileInt("CurrentSet", "FontSizeMain", 9);
    m_nFontSizeOther = m_svc.profile.GetProfileInt("CurrentSet", "FontSizeOther", 9);
    m_strFontMain = m_svc.profile.GetProfileString("CurrentSet", "FontMain", "Arial");
    m_strFontOther = m_svc.profile.GetProfileString("CurrentSet", "FontOther", "Arial");
    m_nBkgR = ini.GetInt("Setup", "BkgR", 0);
    m_nBkgG = ini.GetInt("Setup", "BkgG", 0);
    m_nBkgB = ini.GetInt("Setup", "BkgB", 0);
    m_nTextR = ini.GetInt("Setup", "TextR", 90);
    m_nTextG = ini.GetInt("Setup", "TextG", 230);
    m_nTextB = ini.GetInt("Setup", "TextB", 90);
    m_nCheckOnR = ini.GetInt("Setup", "CheckOnR", 255);
    m_nCheckOnG = ini.GetInt("Setup", "CheckOnG", 0);
    m_nCheckOnB = ini.GetInt("Setup", "CheckOnB", 0);
    m_bToolTips = ini.GetInt("Setup", "ToolTips", 1);
    m_nLatency = ini.GetInt("Setup", "Latency", 0);
}

std::string CSetupModel::AddressHint()
{
    std::string hint;
    for (int i = 0; i < kModelOther; ++i) {
        // Puts two models on a line: " - " goes before an odd index, a line break before an even
        // one. The loop ends before kModelOther.
        if (i > 0)
            hint += i % 2 == 0 ? "\n" : " - ";
        hint += kRadioModels[i].name + std::string(" = ") + AddressText(kRadioModels[i].address);
    }
    return hint;
}

// Replaces the address and the extensions flag with those of the model, so an address typed before
// is lost. Nothing is stored until OnOK.
void CSetupModel::OnModelChange(int selection)
{
    m_nModel = selection;
    m_strModel = ModelName(selection);
    const RadioModel& model = RadioModelOf(selection);
    m_bExtensions = model.extensions ? 1 : 0;
    m_bExtensionsEnabled = model.extensions;
    m_strAddress = AddressText(model.address);
}

std::string CSetupModel::DriverFileName() const
{
    // Without " - " find returns npos and substr keeps the whole text; "a.dll - Name" gives
    // "a.dll".
    const std::size_t dash = m_strDriver.find(" - ");
    return m_strDriver.substr(0, dash);
}

// Besides building texts this can change settings: it clears m_nRts or m_nDtr, and OnOK saves the
// result. Call it again after a change to the port, PTT or driver fields, or the summaries go
// stale.
void CSetupModel::UpdateSummary()
{
    const CLanguageTable& lang = m_svc.language;
    // The driver is asked only when one is selected; if it cannot key the transmitter, the PTT
    // port and pin below still apply.
    m_bPttOnDriver = m_bDriver && m_svc.driver.IsSupportPtt();
    if (m_bPttOnDriver) {
        m_strPttSummary = "PTT: " + DriverFileName();
    } else {
        if (EqualNoCase(m_strPttPort, "OFF"))
            m_strPttSummary = lang.LoadTranslatedString(1242);
        else
            m_strPttSummary = lang.FormatId(1250, m_strPttPort, std::string(m_nPttPin == 0 ? "RTS" : "DTR"));
        // The line the PTT uses is taken away from the CI-V port.
        if (EqualNoCase(m_strPttPort, m_strPort)) {
            // Pin 0 is RTS and any other value DTR, as in the summary text above. The line is only
            // ever cleared here, so moving the PTT to another port does not turn it on again.
            if (m_nPttPin == 0)
                m_nRts = 0;
            else
                m_nDtr = 0;
        }
    }
    // The defaults on COM1 read "COM1:19200,8,1,N,RTS ON,DTR ON"; a line value other than 1 reads
    // as OFF.
    if (m_bDriver)
        m_strPortSummary = m_strDriver;
    else
        m_strPortSummary = fmt::format("{}:{},{},{},{},{},{}", m_strPort, m_strBaud, m_nDataBits, m_nStopBits,
                                       m_strParity, m_nRts == 1 ? "RTS ON" : "RTS OFF",
                                       m_nDtr == 1 ? "DTR ON" : "DTR OFF");
    m_strAudioSummary = AudioSummary();
}

// A driver that carries audio comes first, and the sound engine is then left alone. Otherwise the
// engine is started just long enough to read its format, and the "disabled" text stands if it is
// switched off, absent or fails to start.
std::string CSetupModel::AudioSummary()
{
    const CLanguageTable& lang = m_svc.language;
    if (m_bDriver && m_svc.driver.IsSupportAudio())
        return "Audio: " + DriverFileName();
    const std::string disabled = lang.LoadTranslatedString(1257);
    if (m_svc.ini.GetInt("AudioRecorder", "Abilitato", 1) == 0 || !m_svc.audio)
        return disabled;
    SetupAudio& audio = *m_svc.audio;
    std::string summary = disabled;
    if (const int status = audio.Init(); status != 0) {
        m_svc.prompter.messageBox(lang.FormatId(1259, status), MB_OK | MB_ICONSTOP, 0);
    } else {
        std::vector<std::uint8_t> format;
        // Without a stored format SetFormat is skipped, and the text describes the format the
        // engine has by itself.
        if (m_svc.profile.GetProfileBinary("AudioRecorder", "Format", format) && !format.empty())
            audio.SetFormat(format);
        summary = lang.FormatText("Audio : %s %s", audio.FormatTag(), audio.FormatDetails());
    }
    // Reached after a failed Init as well, so each Init is paired with a Release.
    audio.Release();
    return summary;
}

// Takes one or two hexadecimal digits without a prefix: "5c" gives 5 * 16 + 12 = 92. The length
// limit keeps the result within 0 to 255; -1 reports empty, longer or non-hexadecimal text.
int CSetupModel::ParseAddress(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return -1;
    int value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// On failure value is left untouched. Outer blanks and one sign are accepted, but a sign alone or
// a blank after the sign is refused.
bool CSetupModel::ParseInteger(std::string_view text, int& value)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
        // Stops long input before n can overflow. 2147483648 itself must pass, because with a
        // minus sign it is the lowest int.
        if (n > 2147483648LL)
            return false;
    }
    n = negative ? -n : n;
    // Refuses 2147483648 without a minus sign, which the loop had let through.
    if (n > 2147483647LL)
        return false;
    value = static_cast<int>(n);
    return true;
}

// Adds 40 to each channel, so black becomes (40, 40, 40).
COLORREF CSetupModel::LightText(COLORREF c)
{
    return ColorRgb(Lighten(ColorRed(c), 40, 216), Lighten(ColorGreen(c), 40, 216), Lighten(ColorBlue(c), 40, 216));
}

COLORREF CSetupModel::LightBackground(COLORREF c)
{
    return ColorRgb(Lighten(ColorRed(c), 80, 176), Lighten(ColorGreen(c), 80, 176), Lighten(ColorBlue(c), 80, 176));
}

// The ini stores a colour as three numbers, so it is split here; OnOK writes them.
void CSetupModel::SetBackground(COLORREF c)
{
    m_nBkgR = ColorRed(c);
    m_nBkgG = ColorGreen(c);
    m_nBkgB = ColorBlue(c);
}

void CSetupModel::SetText(COLORREF c)
{
    m_nTextR = ColorRed(c);
    m_nTextG = ColorGreen(c);
    m_nTextB = ColorBlue(c);
}

void CSetupModel::SetCheckOn(COLORREF c)
{
    m_nCheckOnR = ColorRed(c);
    m_nCheckOnG = ColorGreen(c);
    m_nCheckOnB = ColorBlue(c);
}

void CSetupModel::Stop(unsigned stringId)
{
    m_svc.prompter.messageBox(m_svc.language.LoadTranslatedString(stringId), MB_OK | MB_ICONSTOP, 0);
}

CSetupModel::OkResult CSetupModel::OnOK()
{
    const SettingsBatch batch;
    CIni& ini = m_svc.ini;
    ini.WriteInt("Setup", "Baud", static_cast<int>(StrToUl32(m_strBaud)));
    ini.WriteInt("Setup", "Bit", m_nDataBits);
    ini.WriteInt("Setup", "RTS", m_nRts);
    ini.WriteInt("Setup", "DTR", m_nDtr);
    ini.WriteInt("Setup", "PortaModo", m_nPortMode);

    const int civ = ParseAddress(LowerAscii(m_strAddress));
    // Refuses both the -1 of unreadable text and address 0. The result carries the control the
    // error belongs to.
    if (civ < 1 || civ > 255) {
        Stop(143);
        return {false, IDC_ADDRESS};
    }

    ini.WriteInt("Setup", "RTX", m_nModel);
    if (!IsRadioModel(m_nModel)) {
        Stop(1303);
        return {false, IDC_MODEL};
    }

    ini.WriteInt("Setup", "Indirizzo", civ);
    ini.WriteInt("Setup", "VersioneG", m_bExtensions);
    ini.WriteString("Setup", "Parita", m_strParity);

    // Stays 0 for a driver, which is how Load recognises one. A COM port clears the driver name
    // instead, so a text without a port number, also 0, comes back as COM1.
    int port = 0;
    if (!m_bDriver) {
        port = NumberAfterCom(m_strPort);
        ini.WriteString("Setup", "Driver", "");
    } else {
        LoadDriver(m_strDriver);
        ini.WriteString("Setup", "Driver", m_strDriver);
    }
    ini.WriteInt("Setup", "Porta", port);

    ini.WriteInt("Setup", "Stop", m_nStopBits);
    ini.WriteString("Setup", "Log", m_strLog);
    ini.WriteString("Setup", "UTCOffset", m_strUtcOffset);
    ini.WriteInt("Setup", "DelayCommand", m_nDelayCommand);
    ini.WriteInt("Cluster", "AutoMode", m_bAutoMode);
    // No character, or one that does not read back, keeps the point.
    const unsigned char decimal = m_strDecimal.empty() ? 0 : static_cast<unsigned char>(m_strDecimal[0]);
    ini.WriteInt("Cluster", "Decimale", decimal > ' ' && decimal < 0x7F ? decimal : 46);
    ini.WriteInt("Cluster", "Moltiplicatore", m_nMultiplier);
    ini.WriteInt("S-Meter", "Inferiore", m_nSMeterLow);
    ini.WriteInt("S-Meter", "Divisore", m_nSMeterDivisor);
    // A refresh of 0 is stored as 1 and 50000 as 30000.
    ini.WriteInt("S-Meter", "Refresh", std::clamp(m_nRefresh, 1, 30000));
    // Below 1 the timeout returns to 200, the default that Load uses, and not to the nearest valid
    // value.
    ini.WriteInt("Setup", "Timeout", m_nTimeout < 1 ? 200 : m_nTimeout);

    CProfile& profile = m_svc.profile;
    profile.WriteProfileInt("CurrentSet", "FontSizeMain", m_nFontSizeMain);
    profile.WriteProfileInt("CurrentSet", "FontSizeOther", m_nFontSizeOther);
    profile.WriteProfileString("CurrentSet", "FontMain", m_strFontMain);
    profile.WriteProfileString("CurrentSet", "FontOther", m_strFontOther);

    ini.WriteInt("Setup", "BkgR", m_nBkgR);
    ini.WriteInt("Setup", "BkgG", m_nBkgG);
    ini.WriteInt("Setup", "BkgB", m_nBkgB);
    ini.WriteInt("Setup", "TextR", m_nTextR);
    ini.WriteInt("Setup", "TextG", m_nTextG);
    ini.WriteInt("Setup", "TextB", m_nTextB);
    ini.WriteInt("Setup", "CheckOnR", m_nCheckOnR);
    ini.WriteInt("Setup", "CheckOnG", m_nCheckOnG);
    ini.WriteInt("Setup", "CheckOnB", m_nCheckOnB);

    // Text that is neither "OFF" nor a COM name also gives 0 and reads back as "OFF".
    ini.WriteInt("Setup", "PTTPorta", EqualNoCase(m_strPttPort, "OFF") ? 0 : NumberAfterCom(m_strPttPort));
    ini.WriteInt("Setup", "PTTPin", m_nPttPin);
    ini.WriteString("Setup", "PTTCopyON", m_strPttOn);
    ini.WriteString("Setup", "PTTCopyOFF", m_strPttOff);
    ini.WriteInt("Setup", "PTTFront", m_bPttFront);
    ini.WriteInt("Setup", "PTTKey", m_nPttKey);
    ini.WriteInt("TxRx", "TuneSec", m_nTuneSec);

    ini.WriteInt("Setup", "ToolTips", m_bToolTips);
    ini.WriteInt("Setup", "Latency", m_nLatency);

    // Set after the writes, so whoever reacts to the flag finds the new values in the settings.
    m_svc.main.m_bConfigChanged = 1;
    m_svc.driver.Unload();
    return {};
}

// Any answer but Yes changes nothing and returns false. The fields are not reloaded here: until
// Load runs they hold the old values, and OnOK would write those back.
bool CSetupModel::OnRestoreDefaults()
{
    if (m_svc.prompter.messageBox(m_svc.language.LoadTranslatedString(1091), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return false;
    // Deleting a key lets the default given in Load apply at the next read. Port, model, address
    // and PTT are not listed, so the connection to the radio survives. A new setting with a
    // default belongs in this list if it is to be reset.
    static const char* const kKeys[][2] = {
        {"Setup", "DelayCommand"}, {"Setup", "Log"},        {"Cluster", "AutoMode"},
        {"Cluster", "Moltiplicatore"}, {"Cluster", "Decimale"}, {"S-Meter", "Inferiore"},
        {"S-Meter", "Divisore"},   {"S-Meter", "Refresh"},  {"Setup", "Timeout"},
        {"Setup", "BkgR"},         {"Setup", "BkgG"},       {"Setup", "BkgB"},
        {"Setup", "TextR"},        {"Setup", "TextG"},      {"Setup", "TextB"},
        {"Setup", "CheckOnR"},     {"Setup", "CheckOnG"},   {"Setup", "CheckOnB"},
        {"Setup", "ToolTips"},     {"Setup", "Latency"},    {"Setup", "Language"},
    };
    const SettingsBatch batch;
    for (const auto& key : kKeys)
        m_svc.ini.DeleteKey(key[0], key[1]);
    m_svc.profile.WriteProfileInt("CurrentSet", "ResetPosition", 1);
    m_svc.main.m_bConfigChanged = 1;
    return true;
}

void CSetupModel::OnLanguageChosen()
{
    m_svc.main.m_bConfigChanged = 1;
}

// Returns true only when the text names a driver library and that library loads. There is a single
// exit, so the wait cursor is always taken back.
bool CSetupModel::LoadDriver(const std::string& text)
{
    m_svc.waitCursor(true);
    // A driver that carries the running link is stopped first and given a pause before its library
    // is unloaded.
    if (m_svc.main.m_bDriverLink) {
        m_svc.driver.Stop();
        m_svc.pause(100);
        m_svc.driver.Unload();
    }
    m_svc.pause(100);
    const DriverSetting setting = ParseDriverSetting(text);
    bool loaded = false;
    if (setting.kind == DriverSetting::Library)
        loaded = m_svc.driver.Load(DriverLibraryPath(m_svc.main.m_strDataFolder, setting.fileName));
    m_svc.waitCursor(false);
    return loaded;
}

// Flags a change whether or not the driver's dialog altered anything, since Setup returns no
// result.
void CSetupModel::RunDriverSetup()
{
    m_svc.driver.Setup();
    m_svc.main.m_bConfigChanged = 1;
}

} // namespace talvoro
