#pragma once
// A tab page of the main window: the main window it belongs to, the settings,
// texts and message boxes it works with, its controls by id, and the opening
// every such page makes (services, translation, tooltips).

#include "controls/ui/TabPageSSL.h"
#include "core/ui/ToolTipLoc.h"

#include <span>
#include <utility>

namespace talvoro {

class CIni;
class CLanguageTable;
class PanelCommands;
class Prompter;

// A control's tooltip: the control id and the tip's string id.
using ControlTip = std::pair<int, unsigned>;

class CMainTabPage : public CTabPageSSL {
    Q_OBJECT
public:
    explicit CMainTabPage(unsigned templateId);

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The settings, texts and message boxes; the application's when not set.
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;

    // The control with the id, or null.
    QWidget* Control(int id) const;
    // Focuses the control with the id; nothing for 0 or an id without one.
    void FocusControl(int id);

protected:
    // The main window through one of its interfaces (its front-panel
    // commands unless another is named), or null.
    template <class Interface = PanelCommands>
    Interface* Commands() const
    {
        return dynamic_cast<Interface*>(m_pMainDlg);
    }
    // Takes the application's services the page was not given; false when
    // one is still missing.
    bool TakeServices();
    // Translates the page's texts and gives the controls their tooltips.
    void TranslateWithTips(std::span<const ControlTip> tips);

    CToolTipLoc m_toolTip;
};

} // namespace talvoro
