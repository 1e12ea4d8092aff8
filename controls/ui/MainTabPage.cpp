/*
 * Gives a tab page its services, translated texts and tooltips, and finds its controls by id.
 * TakeServices has to return true before TranslateWithTips runs, since that dereferences the text
 * table unchecked.
 */
#include "controls/ui/MainTabPage.h"

#include "controls/ui/ControlId.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"

namespace talvoro {

CMainTabPage::CMainTabPage(unsigned templateId) : CTabPageSSL(templateId) {}

QWidget* CMainTabPage::Control(int id) const
{
    return FindControl(this, id);
}

void CMainTabPage::FocusControl(int id)
{
    if (QWidget* w = id ? Control(id) : nullptr)
        w->setFocus();
}

bool CMainTabPage::TakeServices()
{
    TakeAppServices(m_pIni, m_pTable, m_pPrompter);
    return m_pIni && m_pTable && m_pPrompter;
}

void CMainTabPage::TranslateWithTips(std::span<const ControlTip> tips)
{
    TranslateDialog(this, *m_pTable);
    m_toolTip.Create(this, m_pTable);
    for (const auto& [id, text] : tips)
        m_toolTip.AddToolId(Control(id), text);
}

} // namespace talvoro
