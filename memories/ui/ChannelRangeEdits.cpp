/*
 * Keeps the two channel edits and the stored range in step: Load fills the edits from the
 * settings, and Take reads them back, checks them and stores them.
 */
#include "memories/ui/ChannelRangeEdits.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "memories/ui/SincronizzaMem.h"

#include <cmath>

namespace talvoro {

namespace {

constexpr const char* kSection = "Memorie";
constexpr const char* kKeyFirst = "LeggiDa";
constexpr const char* kKeyLast = "LeggiA";
constexpr int kMaxDigits = 3;

} // namespace

// The edits are created without a parent and are not deleted here.
ChannelRangeEdits::ChannelRangeEdits() : m_first(new CNumEdit), m_last(new CNumEdit)
{
    SetControlId(m_first, 1181);
    SetControlId(m_last, 1104);
    for (CNumEdit* e : {m_first, m_last})
        e->SetOptions(0, ',', '.', 0, kMaxDigits, false, false, false);
}

void ChannelRangeEdits::Load(CIni* ini, int& first, int& last)
{
    first = ini ? ini->GetInt(kSection, kKeyFirst, 1) : 1;
    last = ini ? ini->GetInt(kSection, kKeyLast, 99) : 99;
    m_first->SetValue(first);
    m_last->SetValue(last);
}

unsigned ChannelRangeEdits::Take(CIni* ini, int& first, int& last)
{
    first = static_cast<int>(std::lround(m_first->GetValue()));
    last = static_cast<int>(std::lround(m_last->GetValue()));
    // A refused range leaves the settings untouched, though first and last already hold the
    // refused numbers.
    if (const unsigned message = CheckChannelRange(first, last))
        return message;
    if (ini) {
        ini->WriteInt(kSection, kKeyFirst, first);
        ini->WriteInt(kSection, kKeyLast, last);
    }
    return 0;
}

} // namespace talvoro
