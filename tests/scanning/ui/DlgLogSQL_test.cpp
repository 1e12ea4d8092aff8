#include "scanning/ui/DlgLogSQL.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/MyGridCtrl.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace talvoro {
namespace {

// More lines than the dialog reads in one step.
constexpr int kLines = 2500;

class DlgLogSqlTest : public ::testing::Test {
protected:
    DlgLogSqlTest()
    {
        std::ofstream out(folder.file("LogSQL.Dat"), std::ios::binary);
        for (int i = 0; i < kLines; ++i) {
            ScanLogEntry e;
            e.day = 1 + i % 28;
            e.hour = i % 24;
            e.value = 14000000 + 5000 * ((i * 7919) % 70);
            e.signal = "S " + std::to_string(i % 10);
            e.audioOffset = i * 100;
            e.audioLength = 100;
            out << ScanLogLine(e);
        }
    }

    void Run(const std::function<void(CDlgLogSQL*)>& act)
    {
        CDlgLogSQL dialog(folder.file("LogSQL.Dat"), nullptr, &modes, &filter, language);
        // Closed after act also when one of its assertions ended it.
        test::OnModal<CDlgLogSQL>([&act](CDlgLogSQL* log) {
            act(log);
            log->reject();
        });
        dialog.DoModal();
    }

    static void ClickHeading(CMyGridCtrl* grid, int col)
    {
        Rect cell;
        ASSERT_TRUE(grid->GetCellRect(0, col, cell));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }

    test::TempFolder folder;
    CLanguageTable language;
    QComboBox modes;
    CButtonST filter;
};

// A long log shows at once and its lines follow in steps while the program
// runs on; heading clicks made meanwhile sort the whole log once it is read,
// and the grid ends sized to all its texts.
TEST_F(DlgLogSqlTest, ALongLogShowsAtOnceAndIsReadInStepsWhileTheProgramRuns)
{
    bool checked = false;
    Run([&](CDlgLogSQL* log) {
        CMyGridCtrl* grid = log->Grid();
        EXPECT_TRUE(log->Loading());
        EXPECT_LT(grid->GetRowCount(), kLines + 1);
        EXPECT_EQ(log->SelectedRow(), 0);
        ClickHeading(grid, kLogValue);
        ClickHeading(grid, kLogValue);
        ASSERT_TRUE(test::PumpUntil([&] { return !log->Loading(); }));
        ASSERT_EQ(grid->GetRowCount(), kLines + 1);

        // Two clicks on the value: descending, as on a log read at once.
        CScanLogList whole;
        whole.Load(folder.file("LogSQL.Dat"));
        whole.Sort(kLogValue);
        whole.Sort(kLogValue);
        ASSERT_EQ(log->List().RowCount(), whole.RowCount());
        for (int r = 0; r < kLines; ++r)
            for (int c = 0; c < kLogColumns; ++c)
                ASSERT_EQ(grid->GetItemText(r + 1, c), whole.Text(r, c)) << r << " " << c;

        // The sizes grown step by step are those of one sizing of every row.
        std::vector<int> sizes;
        for (int c = 0; c < kLogColumns; ++c)
            sizes.push_back(grid->GetColumnWidth(c));
        for (int r = 0; r <= kLines; ++r)
            sizes.push_back(grid->GetRowHeight(r));
        grid->AutoSize();
        for (int c = 0; c < kLogColumns; ++c)
            EXPECT_EQ(grid->GetColumnWidth(c), sizes[std::size_t(c)]) << "column " << c;
        for (int r = 0; r <= kLines; ++r)
            ASSERT_EQ(grid->GetRowHeight(r), sizes[std::size_t(kLogColumns + r)]) << "row " << r;
        checked = true;
    });
    EXPECT_TRUE(checked);

    // Closed while it reads: it ends at once, and nothing of it runs after.
    bool closed = false;
    Run([&](CDlgLogSQL* log) {
        EXPECT_TRUE(log->Loading());
        log->reject();
        closed = true;
    });
    EXPECT_TRUE(closed);
    QApplication::processEvents();
}

} // namespace
} // namespace talvoro
