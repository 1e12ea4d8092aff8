/*
 * Turns a row chosen in the port settings dialog into port or driver fields. Two lists run in
 * step: the shown line decides what kind of row it is, and the value at the same index is what
 * gets stored, compared or loaded. Ports must be filled before drivers, since filling the ports
 * empties both lists while the drivers are appended. The initial selection is meaningful only
 * after both fills.
 */
#include "link/ComSetModel.h"

#include "core/Ini.h"
#include "core/VersionInfo.h"
#include "link/DriverList.h"
#include "platform/Text.h"

namespace talvoro {

namespace {

constexpr int kComLines = 50;

} // namespace

int LinkPortSetting(const CIni& ini)
{
    return ini.GetInt("Setup", "Porta", 0);
}

// The length test also guards line[3]. The digit range leaves out 0, so "COM0" is not a port line,
// while "COM12" is.
CComSetModel::LineKind CComSetModel::Classify(std::string_view line)
{
    if (line.size() < 4)
        return LineKind::None;
    if (line.substr(0, 3) == "COM" && line[3] >= '1' && line[3] <= '9')
        return LineKind::Com;
    return LineKind::Driver;
}

void CComSetModel::FillPortList(CProfile& profile, const PortEnumerationRoots& roots)
{
    SetLines(EnumComPortLines(kComLines, profile, roots));
}

void CComSetModel::SetPortLines(const std::vector<std::string>& descriptions, const std::vector<std::string>& names)
{
    SetLines(ComPortLines(kComLines, descriptions, names));
}

void CComSetModel::SetLines(const std::vector<PortLine>& lines)
{
    m_arrLines.clear();
    m_arrValues.clear();
    for (const PortLine& line : lines) {
        m_arrLines.push_back(line.text);
        m_arrValues.push_back(line.name);
    }
}

void CComSetModel::FillDriverList(CIni& ini, const std::string& folder)
{
    // Writing the entry back gives "Setup"/"Driver" the same text as the list value, so the
    // fallback in InitialSelection can find it even if the stored text differed before.
    const std::string configured = ConfiguredDriverFile(ini.GetString("Setup", "Driver", ""));
    for (const DriverFile& file : ListDriverFiles(folder)) {
        const std::string entry = DriverEntryText(file.name, CVersionInfo(file.path));
        m_arrLines.push_back(entry);
        m_arrValues.push_back(entry);
        if (!configured.empty() && EqualNoCase(file.name, configured))
            ini.WriteString("Setup", "Driver", entry);
    }
}

// Being a prefix search, it depends on list order: "COM2" also begins "COM20", and the right row
// is found because COM2 stands earlier.
int CComSetModel::FindValue(std::string_view text) const
{
    for (std::size_t i = 0; i < m_arrValues.size(); ++i)
        if (StartsWithNoCase(m_arrValues[i], text))
            return static_cast<int>(i);
    return -1;
}

int CComSetModel::InitialSelection(const ComSetFields& fields, const CIni& ini) const
{
    std::string value = fields.m_bDriver ? fields.m_strDriver : fields.m_strPort;
    if (value.empty())
        value = "COM1";
    int index = FindValue(value);
    // The fields may hold a text that no row begins with, so the profile's driver entry is tried
    // next.
    if (index < 0)
        index = FindValue(ini.GetString("Setup", "Driver", "COM1"));
    return index;
}

std::string CComSetModel::Line(int index) const
{
    // An index of -1, as FindValue gives for no match, yields an empty text, which Classify treats
    // as no line.
    return index >= 0 && index < static_cast<int>(m_arrLines.size()) ? m_arrLines[static_cast<std::size_t>(index)]
                                                                      : std::string();
}

std::string CComSetModel::Value(int index) const
{
    return index >= 0 && index < static_cast<int>(m_arrValues.size()) ? m_arrValues[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

CComSetModel::ControlStates CComSetModel::UpdateControls(int index, const ComSetFields& fields) const
{
    ControlStates states;
    const std::string line = Line(index);
    switch (Classify(line)) {
    case LineKind::None:
        break;
    case LineKind::Driver:
        states.m_bDriverSetup = true;
        break;
    case LineKind::Com:
        states.m_bLine = states.m_bRts = states.m_bDtr = true;
        // The line the PTT uses on this port is not offered.
        if (EqualNoCase(Value(index), fields.m_strPttPort)) {
            // With m_strPttPort "COM3" and m_nPttPin 0, choosing COM3 leaves DTR enabled and RTS
            // disabled; another port keeps both.
            if (fields.m_nPttPin == 0)
                states.m_bRts = false;
            else
                states.m_bDtr = false;
        }
        break;
    }
    return states;
}

void CComSetModel::OnOK(int index, const Values& values, ComSetOwner& owner) const
{
    // The line settings are stored before the row is looked at, so they are kept even when no row
    // is selected.
    ComSetFields& f = owner.ComFields();
    f.m_nRts = values.nRts;
    f.m_nDtr = values.nDtr;
    f.m_strBaud = values.strBaud;
    f.m_nDataBits = values.nDataBits;
    f.m_strParity = values.strParity;
    f.m_nStopBits = values.nStopBits;
    f.m_nPortMode = values.nMode;

    const std::string line = Line(index);
    if (line.size() < 3)
        return;
    const std::string value = Value(index);
    if (Classify(line) == LineKind::Com) {
        f.m_strPort = value;
        f.m_bDriver = false;
        f.m_strDriver.clear();
    } else {
        // The fields are set before LoadDriver, so the owner already sees the new choice during
        // the load.
        f.m_strDriver = value;
        f.m_bDriver = true;
        f.m_strPort = "COM0";
        owner.LoadDriver(value);
    }
}

bool CComSetModel::OnDriverSetup(int index, ComSetOwner& owner) const
{
    if (!owner.LoadDriver(Value(index)))
        return false;
    owner.RunDriverSetup();
    return true;
}

} // namespace talvoro
