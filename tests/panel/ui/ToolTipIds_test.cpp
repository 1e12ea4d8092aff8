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

// The main window's tips whose texts are still to be written: the string
// table has none for them yet. Each one written is taken off this list.
const std::set<std::string> kMainWindowTipsWithoutText = [] {
    std::set<std::string> tips;
    for (unsigned id : {1001u, 1002u, 1003u, 1004u, 1005u, 1006u, 1007u, 1011u, 1012u, 1013u, 1019u, 1050u, 1058u,
                        1095u, 1167u, 1168u, 1187u, 1189u, 1192u, 1193u, 1196u, 1197u, 1198u, 1201u, 1202u, 1224u,
                        1342u, 1343u, 1344u, 1345u, 1346u, 1347u, 1348u, 1349u, 1350u, 1351u, 1352u, 1362u, 1363u,
                        1382u, 1397u, 1430u})
        tips.insert("talvoro::CTalvoroDlg:" + std::to_string(id));
    return tips;
}();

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
    EXPECT_EQ(Listed(ids.missing), Listed(kMainWindowTipsWithoutText));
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
    CIni ini(folder.Path("Talvoro.ini").c_str());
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
    for (CMyFontDialog* dialog : std::initializer_list<CMyFontDialog*>{&limits, &stacking, &keyEdit}) {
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
