// Prints grids to real PDF files and reads them back with pdftotext.

#include "controls/ui/GridCtrl.h"
#include "controls/ui/InPlaceEdit.h"

#include "common/PdfPrintDialog.h"
#include "common/TempFolder.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace talvoro {
namespace {

// One page in two forms. The text serves to find phrases; the set of words finds exact matches, so
// "Row1" is not found in "Row10". As a set holds each word once, count gives 0 or 1 however often
// the word is printed on the page.
struct PdfPage {
    QString text;
    std::set<QString> words;
    size_t count(const QString& word) const { return words.count(word); }
};

// The text and the words of each page of a PDF.
std::vector<PdfPage> PdfPages(const QString& path)
{
    QProcess pdftotext;
    // The dash sends the text to standard output, and -layout keeps the words of a row on one
    // line.
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(60000));
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    // pdftotext ends each page with a form feed, so two pages split into three pieces. The empty
    // last piece is removed, or the page count would be one too high.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    std::vector<PdfPage> out;
    for (const QString& page : pages) {
        const QStringList words = page.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        out.push_back({page, {words.begin(), words.end()}});
    }
    return out;
}

// A grid of "RowN" headings down, "HeadN" headings across, "Corner" and cells "cR_C".
std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols)
{
    // One fixed row and one fixed column: these are the headings that have to come back on each
    // page.
    auto grid = std::make_unique<CGridCtrl>(nullptr, rows, cols, 1, 1);
    for (int c = 0; c < cols; c++)
        grid->SetColumnWidth(c, 90);
    for (int r = 0; r < rows; r++) {
        grid->SetRowHeight(r, 22);
        for (int c = 0; c < cols; c++) {
            const QString text = r == 0 && c == 0 ? "Corner"
                                 : r == 0         ? QString("Head%1").arg(c)
                                 : c == 0         ? QString("Row%1").arg(r)
                                                  : QString("c%1_%2").arg(r).arg(c);
            grid->SetItemText(r, c, text.toStdString());
        }
    }
    // The first number is the page, the second the total.
    grid->SetPrintFooterFormat("Page %d of %d");
    return grid;
}

// Prints to a file in a folder of its own and returns what can be read from it. The pages are
// extracted before the folder object goes out of scope.
std::vector<PdfPage> PrintToPdf(CGridCtrl& grid)
{
    test::TempFolder dir;
    const QString path = QString::fromStdString(dir.file("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(path);
    EXPECT_TRUE(grid.PrintTo(printer, "Grid test"));
    return PdfPages(path);
}

// The number of pages on which the word stands; several prints on one page count once.
int PagesWith(const std::vector<PdfPage>& pages, const QString& word)
{
    int n = 0;
    for (const auto& page : pages)
        n += int(page.count(word));
    return n;
}

// Every page carries its number, the corner and the header; every cell prints
// once, on a page with its row heading and its column heading.
void ExpectWholeGrid(const std::vector<PdfPage>& pages, int rows, int cols, int across)
{
    // The argument across is how many pages lie side by side to cover all columns. Six pages with
    // two across are three down, so each row heading is expected on 2 pages and each column
    // heading on 3.
    const int count = int(pages.size());
    ASSERT_EQ(count % across, 0);
    for (int p = 0; p < count; p++) {
        SCOPED_TRACE(p + 1);
        const PdfPage& page = pages[p];
        EXPECT_TRUE(page.text.contains("Scan log"));
        EXPECT_TRUE(page.count("Corner"));
        // The layout mode may widen the gaps between words, so any run of white space is accepted.
        // The word boundary at the end keeps a total of 1 from matching 12.
        EXPECT_TRUE(page.text.contains(QRegularExpression(QString("Page\\s+%1\\s+of\\s+%2\\b").arg(p + 1).arg(count))));
    }
    for (int r = 1; r < rows; r++)
        EXPECT_EQ(PagesWith(pages, QString("Row%1").arg(r)), across) << r;
    for (int c = 1; c < cols; c++)
        EXPECT_EQ(PagesWith(pages, QString("Head%1").arg(c)), count / across) << c;
    for (int r = 1; r < rows; r++)
        for (int c = 1; c < cols; c++) {
            const QString cell = QString("c%1_%2").arg(r).arg(c);
            int found = 0;
            for (const auto& page : pages)
                if (page.count(cell)) {
                    found++;
                    // A cell without its headings on the same page could not be placed by a
                    // reader, so both are required wherever the cell is found.
                    EXPECT_TRUE(page.count(QString("Row%1").arg(r)) && page.count(QString("Head%1").arg(c))) << cell.toStdString();
                }
            EXPECT_EQ(found, 1) << cell.toStdString();
        }
}

TEST(GridPrint, DefaultModeFitsTheWidthAndBreaksPagesDown)
{
    // 14 columns of 90 make 1260 pixels, which are expected on a single page across, while 150
    // rows have to run over several pages.
    const int rows = 150, cols = 14;
    auto grid = MakeGrid(rows, cols);
    grid->SetPrintHeader("Scan log");
    const auto pages = PrintToPdf(*grid);
    ASSERT_GT(pages.size(), 1u);
    ExpectWholeGrid(pages, rows, cols, 1);
}

TEST(GridPrint, WysiwygSpreadsAWideGridAcrossPagesRepeatingTheHeadings)
{
    const int rows = 80, cols = 16;
    auto grid = MakeGrid(rows, cols);
    grid->SetPrintHeader("Scan log");
    grid->SetWysiwygPrinting(true);
    const auto pages = PrintToPdf(*grid);
    // The first row's heading is repeated on each page that carries a part of that row, so its
    // count gives the number of pages across.
    const int across = PagesWith(pages, "Row1");
    ASSERT_GT(across, 1);
    // More pages than lie side by side means that the grid is broken downwards as well, so both
    // directions are tested.
    ASSERT_GT(int(pages.size()), across);
    ExpectWholeGrid(pages, rows, cols, across);
}

TEST(GridPrint, SmallGridIsPageOneOfOneWithoutHeaderText)
{
    auto grid = MakeGrid(4, 3);
    const auto pages = PrintToPdf(*grid);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].text.contains(QRegularExpression("Page\\s+1\\s+of\\s+1\\b")));
    const std::set<QString> expected{"Corner", "Head1", "Head2", "Row1", "Row3", "c3_2"};
    for (const QString& w : expected)
        EXPECT_TRUE(pages[0].count(w)) << w.toStdString();
    // No header was set here, so a word of the other tests' header must not turn up.
    EXPECT_FALSE(pages[0].count("Scan"));
}

TEST(GridPrint, PrintGoesThroughThePrintDialogToAPdfFile)
{
    test::TempFolder dir;
    const QString path = QString::fromStdString(dir.file("grid.pdf"));
    auto grid = MakeGrid(4, 3);
    bool offered = false;
    // Has to be set up before Print, which does not return until its dialog is done. The flag
    // tells whether a dialog came at all; without one the test stops before it looks for the file.
    test::PrintNextDialogToPdf(path, &offered);
    grid->Print();
    ASSERT_TRUE(offered);
    const auto pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].count("c3_2"));
}

} // namespace
} // namespace talvoro
