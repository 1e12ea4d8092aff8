// Every string id a window hands to its tooltips has a text in the string
// table: the main window with all the windows it creates, and the dialogs it
// opens on demand.
#include "core/StringTable.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/UiTestSupport.h"
#include "panel/BandPlan.h"
#include "panel/LimitiModel.h"
#include "panel/PanelState.h"
#include "panel/ui/BandStacking.h"
#include "panel/ui/CustomKeyEdit.h"
#include "panel/ui/Limiti.h"
#include "panel/ui/TalvoroDlg.h"
#include "platform/ScriptedPrompter.h"
#include "scanning/ui/SkedRicorsivo.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvoro {
namespace {

struct ToolTipIds {
    std::set<unsigned> registered;
    std::set<std::string> missing;   // "window class:id" of each id without text in the string table
};

// The ids of every tooltip of the windows under root, or of every window.
ToolTipIds Collect(const QWidget* root = nullptr)
{
    ToolTipIds ids;
    const QWidgetList tops = root ? QWidgetList{const_cast<QWidget*>(root)} : QApplication::topLevelWidgets();
    for (const QWidget* top : tops)
        for (const CToolTipLoc* tips : top->findChildren<CToolTipLoc*>())
            for (unsigned id : tips->GetToolIds()) {
                ids.registered.insert(id);
                const char* text = LookupString(id);
                if (!text || !*text)
                    ids.missing.insert(std::string(tips->parent()->metaObject()->className()) + ':' + std::to_string(id));
            }
    return ids;
}

std::string Listed(const std::set<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += id + ' ';
    return text;
}

class ToolTipIdsTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseDriver();
    }
};

TEST_F(ToolTipIdsTest, TheMainWindowAndEveryWindowItCreatesHaveTheirTipTexts)
{
    ToolTipIds ids;
    RunWindow([&](CTalvoroDlg&) { ids = Collect(); });
    EXPECT_TRUE(ids.missing.empty()) << "ids without text: " << Listed(ids.missing);
    // The PTT window's tips are among them.
    for (unsigned id : {1215u, 151u, 1241u, 148u, 150u})
        EXPECT_EQ(ids.registered.count(id), 1u) << id;
}

class NoRadio : public LimitiRadio {
public:
    void ReadBandEdges() override {}
    void ReadRadioState() override {}
};

TEST(ToolTipIds, TheDialogsOpenedOnDemandHaveTheirTipTexts)
{
    test::TempFolder folder;
    CIni ini(folder.file("Talvoro.ini").c_str());
    CLanguageTable language;
    ScriptedPrompter prompter;
    CBandPlan bands;
    CPanelState state;
    NoRadio radio;
    CLimitiModel model(bands, state, ini, language, prompter, radio);

    CLimiti limits(model, language);
    CBandStacking stacking;
    stacking.m_pTable = &language;
    CCustomKeyEdit keyEdit(1, ini, language, prompter);
    CSkedRicorsivo recurrence(nullptr, language, prompter);
    for (CMyFontDialog* dialog : std::initializer_list<CMyFontDialog*>{&limits, &stacking, &keyEdit, &recurrence}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->Create(0, nullptr);
        const ToolTipIds ids = Collect(dialog);
        EXPECT_FALSE(ids.registered.empty());
        EXPECT_TRUE(ids.missing.empty()) << "ids without text: " << Listed(ids.missing);
        dialog->hide();
    }
}

} // namespace
} // namespace talvoro
