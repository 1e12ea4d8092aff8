/*
 * Answers Qt's tooltip requests for registered widgets with texts translated when they are
 * registered, not when shown. Create comes first, because the table and font it stores serve the
 * later calls. Without a table, AddToolText keeps its text as given and AddToolId registers an
 * empty one.
 */
#include "core/ui/ToolTipLoc.h"

#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "platform/qt/TextCodec.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace talvoro {

bool CToolTipLoc::Create(QWidget* parent, const CLanguageTable* table, int)
{
    m_pTable = table;
    if (!parent)
        return false;
    m_pParent = parent;
    setParent(parent);
    m_font = parent->font();
    return true;
}

void CToolTipLoc::AddTool(QWidget* window, const std::string& text)
{
    if (!window)
        return;
    // Registering a window again only replaces its text, so the filter and the connection are made
    // once. The connection drops both entries when the widget dies, leaving no dead pointer as a
    // key.
    if (m_tips.find(window) == m_tips.end()) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this](QObject* gone) {
            m_tips.erase(gone);
            m_ids.erase(gone);
        });
    }
    m_tips[window] = DecodeText(text);
    // A plain text replaces a tip set by id; AddToolId stores its id after this call.
    m_ids.erase(window);
}

void CToolTipLoc::AddToolText(QWidget* window, const std::string& text)
{
    AddTool(window, m_pTable ? m_pTable->Translate(text) : text);
}

void CToolTipLoc::AddToolId(QWidget* window, unsigned id)
{
    AddTool(window, m_pTable ? m_pTable->GetString(id) : std::string());
    if (window)
        m_ids[window] = id;
}

std::vector<unsigned> CToolTipLoc::GetToolIds() const
{
    std::vector<unsigned> ids;
    for (const auto& entry : m_ids)
        ids.push_back(entry.second);
    return ids;
}

QString CToolTipLoc::GetToolText(QWidget* window) const
{
    auto it = m_tips.find(window);
    return it == m_tips.end() ? QString() : it->second;
}

bool CToolTipLoc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto it = m_tips.find(watched);
    if (it == m_tips.end())
        return false;
    // Returning true consumes the request, so the widget's own tooltip handling does not run
    // either.
    if ((theApp && !theApp->m_bToolTips) || it->second.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::setFont(m_font);
    QToolTip::showText(help->globalPos(), it->second, static_cast<QWidget*>(watched));
    return true;
}

} // namespace talvoro
