/*
 * Keeps the on-air page's settings in the ini and starts a companion program with a status line
 * for each of two logging services, when their time comes or on demand. Initialise loads flags,
 * texts and refresh times and must run before OnTimer, which adds to one counter per service and
 * sends when a counter reaches its refresh time. A send reads the texts from the view and fills an
 * empty radio or mode from the radio's current state. Both services share m_bCounting, which holds
 * the counters still.
 */
#include "integration/OnAirStatus.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Prompter.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {

namespace {

// Marks a code stored as hexadecimal. IsRawStorable refuses raw text that starts with it, so the
// two forms can't be mixed up on reading.
constexpr std::string_view kHexMark = "~x";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kFieldSeparator = ';';
constexpr std::string_view kProgramField = "Talvoro";
constexpr std::string_view kAutomaticRadio = "Icom ";

// The page's edits: the member each shows and its key in the ini. A call
// sign defaults to the station's; a code is stored scrambled.
enum class EditKind { Plain, Call, Code };
struct EditField {
    int id;
    std::string COnAirModel::*member;
    const char* key;
    EditKind kind;
};
// The keys are spelled as the ini holds them, HrdModo and RavikModo included; respelling one would
// make Initialise miss the saved value.
constexpr EditField kEditFields[] = {
    {IDC_ONAIR_HRD_CALL, &COnAirModel::m_strHrdCall, "HrdCall", EditKind::Call},
    {IDC_ONAIR_HRD_CODE, &COnAirModel::m_strHrdCode, "HrdCode", EditKind::Code},
    {IDC_ONAIR_HRD_RADIO, &COnAirModel::m_strHrdRadio, "HrdRadio", EditKind::Plain},
    {IDC_ONAIR_HRD_MODE, &COnAirModel::m_strHrdMode, "HrdModo", EditKind::Plain},
    {IDC_ONAIR_RAVIK_CALL, &COnAirModel::m_strRavikCall, "RavikCall", EditKind::Call},
    {IDC_ONAIR_RAVIK_CODE, &COnAirModel::m_strRavikCode, "RavikCode", EditKind::Code},
    {IDC_ONAIR_RAVIK_RADIO, &COnAirModel::m_strRavikRadio, "RavikRadio", EditKind::Plain},
    {IDC_ONAIR_RAVIK_MODE, &COnAirModel::m_strRavikMode, "RavikModo", EditKind::Plain},
};

// A byte the ini keeps as it is inside a value.
bool IsSafeStoredByte(unsigned char b)
{
    return (b > 0x20 && b < 0x7f) || b >= 0x80;
}

bool IsRawStorable(std::string_view scrambled, std::size_t plainSize)
{
    // The size is compared first: EncodeStoredCode passes no empty plain text, so an equal size
    // also means that front() has a byte to read.
    if (scrambled.size() != plainSize || scrambled.starts_with(kHexMark) || scrambled.front() == '"' ||
        scrambled.front() == '\'')
        return false;
    for (const char c : scrambled)
        if (!IsSafeStoredByte(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A field of the status line: the separator and line ends would shift the
// companion's fields, so they are left out.
void AppendField(std::string& line, std::string_view field)
{
    line += kFieldSeparator;
    for (const char c : field)
        if (c != kFieldSeparator && c != '\r' && c != '\n' && c != '\0')
            line += c;
}

std::string CompanionPath(const std::string& folder, const char* name)
{
    return PathNoCase(folder, name);
}

} // namespace

// An empty code is stored empty. Otherwise the scrambled text is stored as it is if IsRawStorable
// allows it, and as the mark with two digits per byte if not.
std::string EncodeStoredCode(std::string_view plain)
{
    if (plain.empty())
        return {};
    const std::string scrambled = ScrambleText(plain);
    if (IsRawStorable(scrambled, plain.size()))
        return scrambled;
    std::string stored(kHexMark);
    for (const char c : ScrambleBytes(plain)) {
        // Without the cast a byte from 0x80 up could be negative and index in front of kHexDigits.
        // As unsigned, 0xA7 gives "A" and "7".
        const auto b = static_cast<unsigned char>(c);
        stored += kHexDigits[b >> 4];
        stored += kHexDigits[b & 0x0f];
    }
    return stored;
}

// Reading applies the same scrambling calls as writing, so the round trip rests on each of them
// undoing itself.
std::string DecodeStoredCode(std::string_view stored)
{
    // The mark is two characters long, so an even total means that the digits come in pairs.
    // "~x4G" passes this test but fails on G, and is then read as raw text.
    if (stored.starts_with(kHexMark) && stored.size() % 2 == 0) {
        std::string bytes;
        bool hex = true;
        for (std::size_t i = kHexMark.size(); hex && i < stored.size(); i += 2) {
            const int high = HexDigit(stored[i]);
            const int low = HexDigit(stored[i + 1]);
            hex = high >= 0 && low >= 0;
            // A bad pair still adds a byte here, but hex is then false and bytes is dropped.
            bytes += static_cast<char>(high * 16 + low);
        }
        if (hex)
            return ScrambleBytes(bytes);
    }
    return ScrambleText(stored);
}

// Every field but the service name goes through AppendField. HrdLog, 7074000, "U;SB", "R1", "AB1"
// and "x" give "HrdLog;7074000;USB;R1;AB1;x;Talvoro"; an empty field keeps its separator, so the
// positions hold.
std::string BuildStatusLine(std::string_view service, std::int64_t frequency, std::string_view mode,
                            std::string_view radio, std::string_view call, std::string_view code)
{
    std::string line(service);
    AppendField(line, std::to_string(frequency));
    AppendField(line, mode);
    AppendField(line, radio);
    AppendField(line, call);
    AppendField(line, code);
    AppendField(line, kProgramField);
    return line;
}

// Walks the PATH entries in order. An empty entry stands for the current folder: "/a::/b" tries
// /a/mono, ./mono and /b/mono. An unset PATH counts as one empty entry.
bool DotNetRuntimeAvailable()
{
    const char* path = std::getenv("PATH");
    std::string_view rest(path ? path : "");
    while (true) {
        const auto colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/mono";
        struct stat st {};
        // The regular file test is needed because a folder named mono can pass the X_OK check too.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

// One service's controls, keys and state.
struct COnAirModel::Service {
    const char* name;
    int enableId;
    int callId;
    int codeId;
    int radioId;
    int modeId;
    // Points at the model's own flag, so ValidateAndSend can switch the right service off.
    bool* enabled;
};

COnAirModel::COnAirModel(CIni& ini, const CLanguageTable& language, OnAirView& view,
                         std::function<OnAirRadio()> radio)
    : m_ini(ini),
      m_language(language),
      m_view(view),
      m_radio(std::move(radio)),
      m_start([](const std::string& path, const std::vector<std::string>& argv) { StartDetached(path, argv); }),
      m_runtimeAvailable(DotNetRuntimeAvailable)
{
}

COnAirModel::Service COnAirModel::HrdService()
{
    return {"HrdLog", IDC_ONAIR_HRD_ENABLE, IDC_ONAIR_HRD_CALL, IDC_ONAIR_HRD_CODE,
            IDC_ONAIR_HRD_RADIO, IDC_ONAIR_HRD_MODE, &m_bHrdLog};
}

COnAirModel::Service COnAirModel::RavikService()
{
    return {"RavikLog", IDC_ONAIR_RAVIK_ENABLE, IDC_ONAIR_RAVIK_CALL, IDC_ONAIR_RAVIK_CODE,
            IDC_ONAIR_RAVIK_RADIO, IDC_ONAIR_RAVIK_MODE, &m_bRavikLog};
}

int COnAirModel::RefreshSeconds(int listId, int index)
{
    // Any list but the HRD one is taken as the Ravik list. An index outside the list, such as -1,
    // gives 0 seconds.
    const auto& items = listId == IDC_ONAIR_HRD_REFRESH ? kHrdRefreshItems : kRavikRefreshItems;
    return index >= 0 && index < static_cast<int>(items.size()) ? std::atoi(items[static_cast<std::size_t>(index)].c_str())
                                                                : 0;
}

void COnAirModel::Initialise()
{
    const std::string call = m_radio().callSign;
    m_bHrdLog = m_ini.GetBool("HrdLog");
    m_bHrdLogCat = m_ini.GetBool("HrdLogCat");
    m_bRavikLog = m_ini.GetBool("RavikLog");
    for (const auto& field : kEditFields) {
        const std::string stored =
            m_ini.GetString(kOnAirSection, field.key, field.kind == EditKind::Call ? call : std::string());
        this->*field.member = field.kind == EditKind::Code ? DecodeStoredCode(stored) : stored;
    }
    m_nHrdRefreshIndex = m_ini.GetInt(kOnAirSection, "HrdRefresh", 2);
    m_nHrdRefresh = RefreshSeconds(IDC_ONAIR_HRD_REFRESH, m_nHrdRefreshIndex);
    m_nRavikRefreshIndex = m_ini.GetInt(kOnAirSection, "RavikRefresh", 2);
    m_nRavikRefresh = RefreshSeconds(IDC_ONAIR_RAVIK_REFRESH, m_nRavikRefreshIndex);
    // Starting below zero puts the first send off by the delay on top of the refresh time: with a
    // delay of 10 and a refresh of 60, the counter climbs from -10 to 60, which takes 70 seconds.
    m_nHrdCounter = m_nRavikCounter = -kOnAirFirstDelaySeconds;
    m_bCounting = true;
}

void COnAirModel::OnTimer()
{
    // This stands before the m_bCounting test, so the catalogue program starts even while counting
    // is stopped.
    if (!m_bCatStarted && m_bHrdLogCat)
        StartCatalogProgram();
    if (!m_bCounting)
        return;
    // Both counters advance whatever the service flags say; a service that is off isn't reset, so
    // it can be due on the first tick after it is switched on.
    m_nHrdCounter += kOnAirTickSeconds;
    m_nRavikCounter += kOnAirTickSeconds;
    if (m_nHrdCounter >= m_nHrdRefresh && m_bHrdLog) {
        m_nHrdCounter = 0;
        SendHrdStatus();
    }
    if (m_nRavikCounter >= m_nRavikRefresh && m_bRavikLog) {
        m_nRavikCounter = 0;
        SendRavikStatus(false);
    }
}

void COnAirModel::StartCompanion(const std::string& name, const std::string& argument)
{
    const std::string path = CompanionPath(m_radio().dataFolder, name.c_str());
    // The path is also the first element of argv, as programs expect; the argument follows as one
    // element, blanks included.
    m_start(path, {path, argument});
}

bool COnAirModel::SendStatus(const Service& service, bool off)
{
    // OnTimer sends nothing while this is false, so a tick during the calls below can't start a
    // second send. It is set to true at the end whatever it was before, so a caller that wants
    // counting stopped must clear it afterwards.
    m_bCounting = false;
    const std::string call = m_view.EditText(service.callId);
    const std::string code = m_view.EditText(service.codeId);
    std::string radioText = m_view.EditText(service.radioId);
    std::string mode = m_view.EditText(service.modeId);
    bool sent = false;
    if (!call.empty() && !code.empty()) {
        // Read once, so that frequency, mode and model come from the same reading.
        const OnAirRadio radio = m_radio();
        if (radioText.empty())
            radioText = std::string(kAutomaticRadio) + radio.modelName;
        if (mode.empty())
            mode = radio.modeName;
        // An off line differs from a normal one only in its frequency, which is 0.
        StartCompanion(kOnAirProgram,
                       BuildStatusLine(service.name, off ? 0 : radio.frequency, mode, radioText, call, code));
        sent = true;
    }
    m_bCounting = true;
    return sent;
}

bool COnAirModel::SendHrdStatus()
{
    return SendStatus(HrdService(), false);
}

bool COnAirModel::SendRavikStatus(bool off)
{
    return SendStatus(RavikService(), off);
}

bool COnAirModel::ValidateAndSend(const Service& service, bool off)
{
    // The call sign is checked before the code, and the first empty edit ends the check, so with
    // both empty only message 1552 is shown.
    for (const auto& [editId, message] : {std::pair{service.callId, 1552u}, std::pair{service.codeId, 1553u}}) {
        if (!m_view.EditText(editId).empty())
            continue;
        *service.enabled = false;
        // When the service is being switched off there is no message and no change of focus; the
        // call just returns false.
        if (!off) {
            m_view.SetCheck(service.enableId, false);
            m_language.MessageBoxId(message, MB_OK | MB_ICONSTOP);
            m_view.FocusControl(editId);
        }
        return false;
    }
    return SendStatus(service, off);
}

bool COnAirModel::ValidateAndSendHrd()
{
    return ValidateAndSend(HrdService(), false);
}

bool COnAirModel::ValidateAndSendRavik(bool off)
{
    return ValidateAndSend(RavikService(), off);
}

void COnAirModel::OnHrdEnable()
{
    if (m_view.GetCheck(IDC_ONAIR_HRD_ENABLE)) {
        // Set before the check, because ValidateAndSend clears it again through service.enabled
        // when an edit is empty.
        m_bHrdLog = true;
        if (!ValidateAndSendHrd())
            return;
        m_ini.WriteBool("HrdLog", true);
        m_bCounting = true;
    } else {
        m_bHrdLog = false;
        // The flag serves both services, so it falls only when the other one is off too.
        if (!m_bRavikLog)
            m_bCounting = false;
        m_ini.WriteBool("HrdLog", false);
    }
}

void COnAirModel::OnRavikEnable()
{
    if (m_view.GetCheck(IDC_ONAIR_RAVIK_ENABLE)) {
        m_bRavikLog = true;
        if (!ValidateAndSendRavik(false))
            return;
        m_ini.WriteBool("RavikLog", true);
        m_bCounting = true;
    } else {
        m_bRavikLog = false;
        ValidateAndSendRavik(true);
        // This has to follow the off line, since SendStatus sets m_bCounting to true when it ends.
        if (!m_bHrdLog)
            m_bCounting = false;
        m_ini.WriteBool("RavikLog", false);
    }
}

void COnAirModel::OnHrdSendNow()
{
    if (ValidateAndSendHrd())
        m_language.MessageBoxId(1554, MB_OK | MB_ICONINFORMATION);
}

void COnAirModel::OnRavikSendNow()
{
    if (ValidateAndSendRavik(false))
        m_language.MessageBoxId(1554, MB_OK | MB_ICONINFORMATION);
}

void COnAirModel::StartCatalogProgram()
{
    // The box is read again, so a flag loaded from the ini gives way to what the page shows. Once
    // the program has been started, a later call only stores the flag.
    m_bHrdLogCat = m_view.GetCheck(IDC_ONAIR_CAT_ENABLE);
    if (!m_bHrdLogCat || m_bCatStarted) {
        m_ini.WriteBool("HrdLogCat", m_bHrdLogCat);
        return;
    }
    if (!m_runtimeAvailable()) {
        // Clearing the box and the flag also keeps OnTimer from trying again and repeating the
        // message on each tick.
        m_view.SetCheck(IDC_ONAIR_CAT_ENABLE, false);
        m_bHrdLogCat = false;
        m_ini.WriteBool("HrdLogCat", false);
        m_language.MessageBoxId(1555, MB_OK | MB_ICONSTOP);
        return;
    }
    m_ini.WriteBool("HrdLogCat", true);
    StartCompanion(kCatalogProgram, kCatalogArgument);
    // Records that a start was asked for, not that the program runs.
    m_bCatStarted = true;
}

void COnAirModel::OnCatEnable()
{
    // The flag follows the box in both cases, so a cleared box is stored cleared.
    m_bHrdLogCat = m_view.GetCheck(IDC_ONAIR_CAT_ENABLE);
    if (m_bHrdLogCat)
        StartCatalogProgram();
    else
        m_language.MessageBoxId(1557);
    // Written after the start, because StartCatalogProgram clears the flag when the runtime is
    // missing.
    m_ini.WriteBool("HrdLogCat", m_bHrdLogCat);
}

void COnAirModel::OnKillFocus(int editId)
{
    for (const auto& field : kEditFields) {
        if (field.id != editId)
            continue;
        std::string& value = this->*field.member;
        value = m_view.EditText(editId);
        // The member keeps the plain code; scrambling happens only on the way to the ini.
        m_ini.WriteString(kOnAirSection, field.key, field.kind == EditKind::Code ? EncodeStoredCode(value) : value);
    }
}

// The pointer leads into the model, so it is valid only as long as the model; an id not in the
// table gives null.
const std::string* COnAirModel::EditValue(int editId) const
{
    for (const auto& field : kEditFields)
        if (field.id == editId)
            return &(this->*field.member);
    return nullptr;
}

// The ini holds the list index, not the seconds. The counter runs on: at 50, a change from 60 to
// 30 seconds makes the next tick send.
void COnAirModel::OnSelChangeRefresh(int listId, int index)
{
    if (listId == IDC_ONAIR_HRD_REFRESH) {
        m_nHrdRefreshIndex = index;
        m_ini.WriteInt(kOnAirSection, "HrdRefresh", index);
        m_nHrdRefresh = RefreshSeconds(listId, index);
    } else if (listId == IDC_ONAIR_RAVIK_REFRESH) {
        m_nRavikRefreshIndex = index;
        m_ini.WriteInt(kOnAirSection, "RavikRefresh", index);
        m_nRavikRefresh = RefreshSeconds(listId, index);
    }
}

void COnAirModel::Shutdown()
{
    // Sends directly, without ValidateAndSend, so an empty call sign or code brings up no message.
    // The view must still be readable here.
    if (m_bRavikLog)
        SendRavikStatus(true);
}

} // namespace talvoro
