/*
 * Publishes the radio's state as named text items under two DDE topics and turns clients' execute
 * strings into panel actions. Outward, the Update methods format a value and store it in its item.
 * Inward, Exec trims and filters the string, and ExecuteCommand either acts on it directly or
 * passes a tagged one on to be split into frequency and mode. The transmit flag links the outward
 * calls: it decides which item a frequency goes to, so UpdateTransmitState must come before the
 * frequency that belongs to the new state.
 */
#include "integration/RadioDdeService.h"

#include "panel/ClipboardInput.h"
#include "panel/PanelCommands.h"
#include "platform/Text.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace talvoro {

namespace {

constexpr const char* kExecutePrefix = "000";
constexpr const char* kTaggedPrefix = "000xcvrfreqmode";
constexpr const char* kSetSplit = "000setsplit";
constexpr const char* kSetVfo = "000setvfo";
constexpr const char* kSetFilter = "000setfilter";
constexpr int kHzPerKHz = 1000;

// The leading decimal digits at pos, saturating at limit; 0 when none.
std::size_t LeadingCount(const std::string& text, std::size_t pos, std::size_t limit)
{
    // Capping at every digit keeps a long run of digits from overflowing. With limit 20, "999"
    // goes 9, then 99 cut to 20, then 209 cut to 20.
    std::size_t n = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        n = n * 10 + static_cast<std::size_t>(text[pos] - '0');
        if (n > limit)
            n = limit;
    }
    return n;
}

struct ModeName {
    const char* name;
    int index;
};
// The index is what SetMode receives. Names may share one: CW-R selects 3 like CW, and RTTY-R
// selects 4 like RTTY.
constexpr ModeName kModeNames[] = {{"LSB", 0}, {"USB", 1}, {"AM", 2},  {"CW", 3},  {"CW-R", 3},
                                   {"RTTY", 4}, {"RTTY-R", 4}, {"FM", 5}, {"WFM", 6}};

// "Mode": the class of a mode name.
std::string ModeClass(const std::string& name)
{
    if (name == "LSB" || name == "USB")
        return "SSB";
    if (name == "CW" || name == "CW-R")
        return "CW";
    if (name == "RTTY" || name == "RTTY-R")
        return "RTTY";
    if (name == "FM" || name == "WFM")
        return "FM";
    // Names outside the groups, such as "AM", are their own class.
    return name;
}

} // namespace

bool CMyTopic::Exec(const std::string& command)
{
    // The string may carry a terminating NUL, which would spoil the comparisons by whole text.
    // Without one, find gives npos and substr keeps everything.
    const std::string text = command.substr(0, command.find('\0'));
    if (text.starts_with(kExecutePrefix))
        m_server.ExecuteCommand(text);
    // The answer is true even for a string without the prefix, which is ignored.
    return true;
}

CMyServer::CMyServer(DdeRadio& radio) : m_radio(radio)
{
}

bool CMyServer::Start()
{
    // A failed creation is tried again at the next call; after a success further calls do nothing.
    if (!m_bStarted)
        m_bStarted = Create();
    return m_bStarted;
}

bool CMyServer::OnCreate()
{
    m_topicServer.SetName("DDEServer");
    AddTopic(&m_topicServer);
    // DDE clients ask for items by these exact names, so a changed spelling breaks their links.
    const std::pair<CMyStringItem*, const char*> serverItems[] = {
        {&m_itemMode, "Mode"},        {&m_itemCommand, "DDECommand"}, {&m_itemModel, "RadioModel"},
        {&m_itemName, "RadioName"},   {&m_itemSplit, "RadioSplit"},   {&m_itemState, "RadioState"},
        {&m_itemVfo, "RadioVFO"},     {&m_itemRadioMode, "RadioMode"}, {&m_itemRcvFreq, "RcvFreq"},
        {&m_itemXmitFreq, "XmitFreq"}};
    for (const auto& [item, name] : serverItems) {
        item->SetName(name);
        m_topicServer.AddItem(item);
    }
    m_topicUi.SetName("VOD_UravezaveUI");
    AddTopic(&m_topicUi);
    const std::pair<CMyStringItem*, const char*> uiItems[] = {
        {&m_itemAltFreq, "AltFreqDisplay"}, {&m_itemFreq, "FreqDisplay"}, {&m_itemSMeter, "SMeterValue"}};
    for (const auto& [item, name] : uiItems) {
        item->SetName(name);
        m_topicUi.AddItem(item);
    }
    // No Update method touches these three items, so their text is set once here.
    m_itemCommand.SetData("DDECommand");
    m_itemModel.SetData("IC-706");
    m_itemName.SetData("Icom");
    UpdateTransmitState(m_bTransmitting);
    return true;
}

std::string CMyServer::FrequencyText(std::int64_t hz)
{
    // The padding to three digits keeps the fraction right: 7030050 Hz gives "7030,050", while
    // "7030,50" would read as 500 Hz.
    return fmt::format("{},{:03}", hz / kHzPerKHz, hz % kHzPerKHz);
}

bool CMyServer::WithinLimits(double hz) const
{
    const CPanelState& s = m_radio.Panel().State();
    // Both limits are inside the range. NaN and infinity are refused too, which the callers need
    // before they cast to an integer. After a refusal the items keep their last text.
    return std::isfinite(hz) && hz >= s.m_nLowerLimit && hz <= s.m_nUpperLimit;
}

void CMyServer::UpdateFrequency(double hz)
{
    if (!WithinLimits(hz))
        return;
    const std::string text = FrequencyText(static_cast<std::int64_t>(hz));
    // The display item follows every accepted value; of the receive and transmit items only the
    // one for the current state changes, and the other keeps its last frequency.
    m_itemFreq.SetData(text);
    (m_bTransmitting ? m_itemXmitFreq : m_itemRcvFreq).SetData(text);
}

void CMyServer::UpdateOtherVfoFrequency(double hz)
{
    if (WithinLimits(hz))
        m_itemAltFreq.SetData(FrequencyText(static_cast<std::int64_t>(hz)));
}

void CMyServer::UpdateMode(const std::string& name)
{
    m_itemRadioMode.SetData(name);
    // "USB" is thus published twice, as "USB" in RadioMode and as "SSB" in Mode.
    m_itemMode.SetData(ModeClass(name));
}

void CMyServer::UpdateSMeter(const std::string& text)
{
    m_itemSMeter.SetData(text);
}

void CMyServer::UpdateTransmitState(bool transmitting)
{
    m_bTransmitting = transmitting;
    m_itemState.SetData(transmitting ? "trasmit" : "receive");
}

void CMyServer::UpdateSplit(bool on)
{
    m_itemSplit.SetData(on ? "1" : "0");
}

void CMyServer::UpdateVfo(bool vfoA)
{
    m_itemVfo.SetData(vfoA ? "0" : "1");
}

void CMyServer::ExecuteCommand(const std::string& text)
{
    PanelCommands& panel = m_radio.Panel();
    CPanelState& s = panel.State();
    // This test comes first, so any text with a '<' is treated as tagged and reaches none of the
    // plain commands.
    if (text.find('<') != std::string::npos) {
        ExecuteTaggedCommand(text);
    } else if (EqualNoCase(text, "000transmit")) {
        m_radio.SetPtt(true);
    } else if (EqualNoCase(text, "000receive")) {
        m_radio.SetPtt(false);
    } else if (EqualNoCase(text, "000setvboequal")) {
        panel.EqualizeVfos();
    } else if (StartsWithNoCase(text, kSetSplit)) {
        const std::string arg = text.substr(std::string(kSetSplit).size());
        const bool on = s.GetState(PanelButton::Split);
        // ToggleSplit only reverses the state, so it is called just when the wanted state differs;
        // "on" while split is already on does nothing.
        if ((EqualNoCase(arg, "on") && !on) || (EqualNoCase(arg, "off") && on))
            panel.ToggleSplit();
    } else if (StartsWithNoCase(text, kSetVfo)) {
        // Only the last character counts. A bare "000setvfo" ends in "o" and selects nothing, and
        // the matched prefix ensures that the text is not empty.
        const char last = text.back();
        if (last == 'a' || last == 'A')
            panel.SelectVfoA();
        else if (last == 'b' || last == 'B')
            panel.SelectVfoB();
    } else if (StartsWithNoCase(text, kSetFilter)) {
        // The Filter button's handler switches it over: it is set to the other state first.
        const std::string arg = text.substr(std::string(kSetFilter).size());
        if (EqualNoCase(arg, "narrow")) {
            s.SetState(PanelButton::Filter, false);
            m_radio.PressButton(PanelButton::Filter);
        } else if (EqualNoCase(arg, "wide") || EqualNoCase(arg, "normal")) {
            s.SetState(PanelButton::Filter, true);
            m_radio.PressButton(PanelButton::Filter);
        }
    }
}

void CMyServer::ExecuteTaggedCommand(const std::string& text)
{
    if (!StartsWithNoCase(text, kTaggedPrefix))
        return;
    // In "000xcvrfreqmode<f:9>14074,000<m:3>USB" the 9 is the length of the value after '>', which
    // gives "14074,000"; the rest becomes "m:3>USB", whose 3 gives "USB". The names inside the
    // tags are not looked at.
    const std::size_t lt = text.find('<');
    const std::size_t colon = text.find(':');
    const std::size_t gt = text.find('>');
    if (lt == std::string::npos || colon == std::string::npos || gt == std::string::npos || !(lt < colon && colon < gt))
        return;
    const std::size_t n = LeadingCount(text, colon + 1, text.size());
    if (n < 1)
        return;
    const std::string frequency = text.substr(gt + 1, n);
    if (frequency.empty())
        return;
    // The frequency is applied before the mode part is examined, so a missing or malformed mode
    // still leaves the new frequency set.
    SetFrequencyFromKhzText(frequency);
    // The real length is used, not n: a count reaching past the end makes substr return only what
    // is there.
    const std::size_t end = gt + 1 + frequency.size();
    // With at most one character left there is no second tag, and the substr below could start
    // beyond the end.
    if (text.size() - end <= 1)
        return;
    // The character right after the value (the second tag's '<') is skipped.
    const std::string rest = text.substr(end + 1);
    const std::size_t restColon = rest.find(':');
    if (restColon == std::string::npos || restColon < 1)
        return;
    const std::size_t m = LeadingCount(rest, restColon + 1, rest.size());
    if (m < 1)
        return;
    const std::size_t restGt = rest.find('>');
    // Unlike the frequency, a mode shorter than its count is refused, not shortened.
    if (restGt == std::string::npos || rest.size() - (restGt + 1) < m)
        return;
    const std::string mode = rest.substr(restGt + 1, m);
    if (!mode.empty())
        SetModeFromName(mode);
}

void CMyServer::SetFrequencyFromKhzText(const std::string& text)
{
    // Kilohertz with a comma before the fraction; a point separates thousands.
    std::string number;
    // One pass handles both signs, so the point made from a comma is not dropped again:
    // "14.074,000" becomes "14074.000", which is 14074000 Hz.
    for (char c : text) {
        if (c == '.')
            continue;
        number += c == ',' ? '.' : c;
    }
    const std::int64_t hz = LeadingNumberTimes(number, kHzPerKHz).value_or(0);
    PanelCommands& panel = m_radio.Panel();
    // ApplyFrequency takes no value, so the frequency has to be in the panel's state before the
    // call.
    panel.State().ShowFrequency(hz);
    panel.ApplyFrequency();
}

void CMyServer::SetModeFromName(const std::string& name)
{
    // Whole names are compared without regard to case, so "cw-r" does not stop at "CW". An unknown
    // name leaves the mode as it is.
    for (const ModeName& m : kModeNames) {
        if (EqualNoCase(name, m.name)) {
            m_radio.Panel().SetMode(m.index);
            return;
        }
    }
}

} // namespace talvoro
