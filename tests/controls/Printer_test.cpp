/*
 * Runs CPrinter against a surface that only writes down what is drawn, and checks page breaks,
 * positions and the balance of start and end calls. StartDoc comes first, PrintLine opens pages as
 * needed, and EndDoc or the destructor closes the document.
 */
#include "controls/Printer.h"

#include <gtest/gtest.h>
#include <vector>

namespace talvoro {
namespace {

// Records what the printer draws; pages of 1000 dots at 100 dpi, lines of 20.
class RecordingSurface : public PrintSurface {
public:
    struct Item {
        // The number of pages started when the item was drawn: 1 on the first page, and 0 for
        // anything drawn before StartPage.
        int page;
        char kind; // 'T' text, 'R' right-aligned text, 'L' line
        int x, y;
        std::string text;
        COLORREF color;
        int width;
    };

    bool StartDoc(const std::string& name) override { docName = name; return true; }
    void StartPage() override { ++pages; }
    void EndPage() override { ++endedPages; }
    void EndDoc() override { ++endedDocs; }
    int DpiX() const override { return 100; }
    int DpiY() const override { return 100; }
    int PageWidth() const override { return 800; }
    int PageHeight() const override { return height; }
    void SelectFont(const std::string& f, int tenths) override { face = f; size = tenths; }
    int LineHeight() const override { return 20; }
    int MaxCharWidth() const override { return 9; }
    void DrawText(int x, int y, const std::string& t, COLORREF c) override { items.push_back({pages, 'T', x, y, t, c, 0}); }
    void DrawTextRight(int x, int y, const std::string& t, COLORREF c) override { items.push_back({pages, 'R', x, y, t, c, 0}); }
    // Only the starting point of a line is kept, so tests cannot see where it ends.
    void DrawLine(int x1, int y1, int, int, COLORREF c, int w) override { items.push_back({pages, 'L', x1, y1, {}, c, w}); }

    // Leaves out the page number and the rule, which have other kinds; the items keep the order in
    // which they were drawn.
    std::vector<Item> TextOfPage(int page) const
    {
        std::vector<Item> out;
        for (const Item& i : items)
            if (i.page == page && i.kind == 'T')
                out.push_back(i);
        return out;
    }

    int height = 1000;
    int pages = 0, endedPages = 0, endedDocs = 0;
    std::string docName, face;
    int size = 0;
    std::vector<Item> items;
};

TEST(Printer, OneLineGivesOnePageWithHeader)
{
    RecordingSurface s;
    {
        CPrinter p(s, "Talvoro");
        p.m_strTitle = "Split list";
        p.m_strHeader[0] = "Description";
        p.m_strHeader[4] = "----";
        ASSERT_TRUE(p.StartDoc());
        EXPECT_EQ(s.face, "Courier New");
        EXPECT_EQ(s.size, 100);
        EXPECT_EQ(p.GetCharsPerLine(), (800 - 2 * 50) / 9);   // within both half-inch margins
        p.PrintLine("first");
        p.EndDoc();
    }
    EXPECT_EQ(s.docName, "Talvoro");
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.endedPages, 1);
    // The printer has been destroyed by now, so this also shows that its destructor does not end a
    // document a second time after EndDoc.
    EXPECT_EQ(s.endedDocs, 1);
    auto text = s.TextOfPage(1);
    // Header entries 1 to 3 are empty and take no space: title, two header lines and the printed
    // line make four texts, with the last at 50 + 2 * 20 = 90.
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0].text, "Split list");
    EXPECT_EQ(text[0].y, 50 - 30);
    EXPECT_EQ(text[1].text, "Description");
    EXPECT_EQ(text[1].y, 50);
    EXPECT_EQ(text[2].text, "----");
    EXPECT_EQ(text[3].text, "first");
    EXPECT_EQ(text[3].y, 90);
    EXPECT_EQ(text[3].x, 50);
    const auto& number = s.items[1];
    EXPECT_EQ(number.kind, 'R');
    EXPECT_EQ(number.text, "1");
    EXPECT_EQ(number.x, 800 - 50);
    const auto& rule = s.items[2];
    EXPECT_EQ(rule.kind, 'L');
    EXPECT_EQ(rule.y, 50 - 10);
    EXPECT_EQ(rule.color, ColorRgb(255, 0, 0));
    EXPECT_EQ(rule.width, 1);
}

TEST(Printer, PageHoldsLinesUpToTheBottomMargin)
{
    RecordingSurface s;
    CPrinter p(s);
    p.StartDoc();
    // Lines at y = 50, 70, ..., 950 (= page height - top margin) fit: 46 of them.
    for (int i = 0; i < 47; ++i)
        p.PrintLine(i % 2 ? "" : "line");
    EXPECT_EQ(s.pages, 2);
    // The extra text is the title, drawn even though none was set here. Empty lines are drawn too,
    // so they count among the 46.
    EXPECT_EQ(s.TextOfPage(1).size(), 1u + 46u);
    EXPECT_EQ(s.TextOfPage(1).back().y, 950);
    EXPECT_EQ(s.TextOfPage(2).back().y, 50);
    EXPECT_EQ(p.GetPageNumber(), 2);
    // The destructor ends the open document.
}

TEST(Printer, DestructorEndsTheDocument)
{
    RecordingSurface s;
    {
        CPrinter p(s);
        p.StartDoc();
        p.PrintLine("x");
    }
    EXPECT_EQ(s.endedDocs, 1);
}

TEST(Printer, HeaderTallerThanThePageDoesNotLoop)
{
    RecordingSurface s;
    // Nine header lines from y = 50 reach 230, beyond the page itself. Each page must still take
    // one line after its header, or page would follow page without end; so a and b land on two
    // pages.
    s.height = 200;
    CPrinter p(s);
    for (auto& h : p.m_strHeader)
        h = "header";
    p.StartDoc();
    p.PrintLine("a");
    p.PrintLine("b");
    EXPECT_EQ(s.pages, 2);
    EXPECT_EQ(s.TextOfPage(2).size(), 1u + 9u + 1u);
}

} // namespace
} // namespace talvoro
