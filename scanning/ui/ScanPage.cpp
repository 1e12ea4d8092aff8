/*
 * Ties the range fields of a scan page to the panel: the mode list and the presets dialog both
 * take their data from the panel state, and nothing happens while Commands() returns null.
 */
#include "scanning/ui/ScanPage.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "panel/PanelCommands.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace talvoro {

CScanPage::CScanPage(unsigned templateId) : CMainTabPage(templateId) {}

void CScanPage::FillModeList()
{
    // The qualified name is needed, since the member of the same name hides the free function.
    if (PanelCommands* panel = Commands())
        talvoro::FillModeList(m_range.mode, panel->State(), m_nModeListModel);
}

void CScanPage::OnPreset()
{
    if (PanelCommands* panel = Commands())
        RunScanPresets(this, panel->State(), *m_pIni, *m_pTable, *m_pPrompter, m_range);
}

// The widgets get their parent when the derived page adds this grid to its own layout; further
// rows start at 2.
QGridLayout* CScanPage::LayOutRange(QLabel* startLabel, QLabel* endLabel, QLabel* startUnit, QLabel* endUnit) const
{
    auto* grid = new QGridLayout;
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_range.start, 0, 1);
    grid->addWidget(startUnit, 0, 2);
    grid->addWidget(endLabel, 1, 0);
    grid->addWidget(m_range.end, 1, 1);
    grid->addWidget(endUnit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mode")), 0, 3);
    grid->addWidget(m_range.mode, 0, 4);
    grid->addWidget(m_range.filter, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Step")), 1, 3);
    grid->addWidget(m_range.step, 1, 4);
    return grid;
}

} // namespace talvoro
