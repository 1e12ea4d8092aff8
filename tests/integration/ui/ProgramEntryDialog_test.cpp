// The controls the start-up editor and the plug-in manager share: Tab keeps
// the order of the fields on both.
#include "controls/ui/ControlId.h"
#include "integration/ui/PlugInGest.h"
#include "integration/ui/Startup.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvoro {
namespace {

// The ids of the controls Tab reaches, from the first on.
std::vector<int> TabOrder(QWidget* dlg)
{
    std::vector<int> ids;
    for (QWidget* w = dlg->nextInFocusChain(); w != dlg; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            ids.push_back(ControlId(w));
    return ids;
}

TEST(ProgramEntryDialog, TabGoesThroughTheListTheFieldsAndTheButtons)
{
    CStartup startup;
    EXPECT_EQ(TabOrder(&startup), (std::vector<int>{1218, 1219, 1223, 1220, 1184, 1, 1113, 1114, 1115}));
    CPlugInGest manager;
    EXPECT_EQ(TabOrder(&manager), (std::vector<int>{1232, 1111, 1219, 1223, 1184, 1, 1235, 1234, 1233}));
}

} // namespace
} // namespace talvoro
