// The pick-list dialog under the offscreen platform: preselection, a double
// click, Enter without a selection, Escape.
#include "memories/ui/Liste.h"

#include "memories/PickList.h"
#include "platform/Prompter.h"

#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace talvoro {
namespace {

// Runs the dialog; act is called once it shows.
int RunListe(CListe& dlg, const std::function<void(CListe&)>& act)
{
    // DoModal blocks in its own event loop, so act is queued beforehand and runs once that loop
    // turns. It has to close the dialog, or DoModal does not return.
    QTimer::singleShot(0, &dlg, [&] { act(dlg); });
    return dlg.DoModal();
}

TEST(Liste, PreselectsTheCellTextAndADoubleClickChoosesAtOnce)
{
    CListe dlg;
    dlg.m_nList = kPickDuplex;
    // The preselection ignores case: dup- selects the entry DUP-.
    dlg.m_strValue = "dup-";
    const int result = RunListe(dlg, [](CListe& d) {
        QListWidget* list = d.List();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("DUP-"));
        QListWidgetItem* nodup = list->item(2);
        const QRect rect = list->visualItemRect(nodup);
        // The clicks go to the viewport because visualItemRect gives viewport coordinates. The
        // single click comes first, as it does in a real double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strValue, "NODUP");
}

TEST(Liste, EnterWithoutASelectionAndEscapeLeaveTheCellText)
{
    // Return is tried with xyz, which matches no mode and leaves nothing selected; Escape with FM,
    // which is selected, so the cancel comes from the key alone.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        CListe dlg;
        dlg.m_nList = kPickModes;
        dlg.m_strValue = key == Qt::Key_Return ? "xyz" : "FM";
        const int result = RunListe(dlg, [key](CListe& d) {
            EXPECT_EQ(d.List()->selectedItems().isEmpty(), key == Qt::Key_Return);
            QTest::keyClick(d.List(), static_cast<Qt::Key>(key));
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dlg.m_strValue, key == Qt::Key_Return ? "xyz" : "FM");
    }
}

TEST(Liste, EnterTakesTheSelectedEntry)
{
    CListe dlg;
    dlg.m_nList = kPickModes;
    dlg.m_strValue = "FM";
    // FM is preselected from m_strValue, so Enter ends with IDOK here, unlike xyz above.
    EXPECT_EQ(RunListe(dlg, [](CListe& d) { QTest::keyClick(d.List(), Qt::Key_Return); }), IDOK);
    EXPECT_EQ(dlg.m_strValue, "FM");
}

} // namespace
} // namespace talvoro
