/*
 * Tests the tab control with its pages, and the line printer writing to a PDF. The tab tests put
 * pages into a real dialog and follow focus, visibility and the Enter and Escape keys, which must
 * not reach the dialog as accept or reject. The window has to be active first, because hasFocus is
 * false in an inactive one. The printer test sends lines through CPrinter and a painter surface
 * into a file, then extracts the text with pdftotext to count pages and headings.
 */
#include "common/TempFolder.h"
#include "controls/Printer.h"
#include "controls/ui/PainterPrintSurface.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/TabPageSSL.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// A minimal page with two edits: a comes first in the focus order, and b lets a test tell
// remembered focus from the default.
struct Page : CTabPageSSL {
    QLineEdit* a = new QLineEdit(this);
    QLineEdit* b = new QLineEdit(this);
    Page()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(a);
        l->addWidget(b);
    }
};

TEST(TabCtrlSSL, PagesShowOneAtATimeAndKeepTheirFocus)
{
    QDialog main;
    auto* ok = new QPushButton("OK", &main);
    // A default button is what Enter would normally press in a dialog, so a key slipping through
    // the page would show up in accepted.
    ok->setDefault(true);
    QSignalSpy accepted(&main, &QDialog::accepted);
    auto* tabs = new CTabCtrlSSL(&main);
    auto* layout = new QVBoxLayout(&main);
    layout->addWidget(tabs);
    layout->addWidget(ok);
    main.resize(400, 300);
    Page p1, p2;
    EXPECT_EQ(tabs->AddPage("One", 2000, &p1), 0);
    EXPECT_EQ(tabs->AddPage("Two", 2001, &p2), 1);
    // A null page is refused with -1 and adds no tab, so the count below stays at 2.
    EXPECT_EQ(tabs->AddPage("None", 2002, nullptr), -1);
    EXPECT_EQ(tabs->TabBar()->count(), 2);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_TRUE(p1.isVisible());
    EXPECT_FALSE(p2.isVisible());
    // The page keeps 4 pixels free on the left and 4 on the right, hence the width less 8.
    EXPECT_EQ(p1.x(), 4);
    EXPECT_EQ(p1.width(), tabs->width() - 8);

    p1.b->setFocus();
    EXPECT_TRUE(tabs->ActivatePage(1));
    EXPECT_TRUE(p2.isVisible());
    EXPECT_FALSE(p1.isVisible());
    // A page shown for the first time gives the focus to its first control; on a return, as below
    // for p1, the control that had it last gets it back.
    EXPECT_TRUE(p2.a->hasFocus());
    EXPECT_TRUE(tabs->ActivatePage(1));
    // Index 2 is past the last page, so the call fails and page 1 stays active.
    EXPECT_FALSE(tabs->ActivatePage(2));
    EXPECT_EQ(tabs->GetActivePage(), 1);
    tabs->TabBar()->setCurrentIndex(0); // as a click on the tab does
    EXPECT_TRUE(p1.b->hasFocus());

    // Enter and Esc on a page close neither the page nor the window.
    QTest::keyClick(p1.b, Qt::Key_Escape);
    QTest::keyClick(p1.b, Qt::Key_Return);
    EXPECT_TRUE(p1.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(accepted.count(), 0);

    delete tabs; // the pages belong to their owner and survive
    EXPECT_EQ(p1.parent(), nullptr);
}

TEST(TabCtrlSSL, EnterOnAPageClicksOnlyAFocusedButton)
{
    QDialog main;   // as the main window: no default button of its own
    QSignalSpy accepted(&main, &QDialog::accepted);
    auto* tabs = new CTabCtrlSSL(&main);
    auto* layout = new QVBoxLayout(&main);
    layout->addWidget(tabs);
    Page page;
    auto* first = new QPushButton("Backup", &page);
    auto* second = new QPushButton("Restore", &page);
    page.layout()->addWidget(first);
    page.layout()->addWidget(second);
    QSignalSpy firstClicks(first, &QPushButton::clicked);
    QSignalSpy secondClicks(second, &QPushButton::clicked);
    tabs->AddPage("One", 2000, &page);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // From an edit box, also after a button had the focus: no button is pressed.
    page.a->setFocus();
    QTest::keyClick(page.a, Qt::Key_Return);
    QTest::keyClick(page.a, Qt::Key_Enter, Qt::KeypadModifier);
    // A push button in a dialog can become the default when it gets the focus, so moving on to an
    // edit must not leave Enter tied to it.
    second->setFocus();
    page.b->setFocus();
    QTest::keyClick(page.b, Qt::Key_Return);
    EXPECT_EQ(firstClicks.count() + secondClicks.count(), 0);
    EXPECT_EQ(accepted.count(), 0);

    // A focused button is clicked, as Space does.
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(secondClicks.count(), 1);
    EXPECT_EQ(firstClicks.count(), 0);
    EXPECT_EQ(accepted.count(), 0);
}

TEST(Printer, PrintsPagesToPdf)
{
    test::TempFolder dir;
    const QString pdf = QString::fromStdString(dir.file("list.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PainterPrintSurface surface(printer);
    int perPage = 0;
    {
        // The inner scope ends the CPrinter before the PDF is read.
        CPrinter p(surface, "Talvoro");
        p.m_strTitle = "Split presets";
        p.m_strHeader[0] = "Description          Offset";
        ASSERT_TRUE(p.StartDoc());
        p.PrintLine("Citt\xe0 \x80 5");   // 8-bit text of a data file
        EXPECT_GT(p.GetCharsPerLine(), 40);
        // The estimate divides the height between the margins by the line height and adds one,
        // which is enough lines to fill a page. Five more push the text onto page 2 without
        // reaching page 3.
        perPage = (printer.height() - 2 * p.GetTopMargin()) / p.GetLineHeight() + 1;
        for (int i = 0; i < perPage + 5; ++i)
            p.PrintLine("Line " + std::to_string(i));
        EXPECT_EQ(p.GetPageNumber(), 2);
        p.EndDoc();
    }
    QProcess run;
    // Needs the pdftotext program on the path; the final "-" sends the text to standard output.
    run.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    // The title and the header were set once but are printed on both pages.
    EXPECT_EQ(text.count("Split presets"), 2);
    EXPECT_EQ(text.count("Description"), 2);
    EXPECT_TRUE(text.contains("Line 0"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Città € 5"))) << text.left(400).toStdString();
    // The loop runs to perPage + 4, so finding that line shows that the end of the text was not
    // lost at the page break.
    EXPECT_TRUE(text.contains(QString("Line %1").arg(perPage + 4)));
    EXPECT_EQ(text.count(QChar('\f')), 2); // two pages
}

} // namespace
} // namespace talvoro
