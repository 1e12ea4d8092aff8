/*
 * Prints text lines down the page and starts pages as they are needed. Lines count only between a
 * successful StartDoc and EndDoc. The vertical position is shared by body and header lines, since
 * the header prints through PrintLine too.
 */
#include "controls/Printer.h"

#include <fmt/format.h>

namespace talvoro {

// The title is declared before the application name, so it is copied before the string is moved
// from.
CPrinter::CPrinter(PrintSurface& surface, std::string appName)
    : m_strTitle(appName), m_dc(surface), m_strAppName(std::move(appName))
{
}

CPrinter::~CPrinter()
{
    // Ends a job left open, so the surface must outlive the printer.
    if (m_bDocOpen)
        EndDoc();
}

void CPrinter::SelectPrinterFont()
{
    m_dc.SelectFont("Courier New", 100);
}

bool CPrinter::StartDoc()
{
    // The font comes first because the line height read below depends on it.
    SelectPrinterFont();
    if (!m_dc.StartDoc(m_strAppName))
        return false;
    m_bDocOpen = true;
    m_nLineHeight = m_dc.LineHeight();
    m_nTopMargin = m_dc.DpiY() / 2;
    m_nLeftMargin = m_dc.DpiX() / 2;
    m_nPageHeight = m_dc.PageHeight();
    m_nPageWidth = m_dc.PageWidth();
    m_nY = m_nTopMargin;
    return true;
}

void CPrinter::PrintLine(const std::string& text)
{
    if (!m_bDocOpen)
        return;
    // Header lines never break the page, so a page too short for them
    // cannot start a new page for ever.
    if (!m_bInHeader && (!m_bPageOpen || m_nY > m_nPageHeight - m_nTopMargin)) {
        // The first line of a job has no page to end.
        if (m_bPageOpen)
            m_dc.EndPage();
        m_dc.StartPage();
        ++m_nPage;
        m_nY = m_nTopMargin;
        m_bPageOpen = true;
        m_bInHeader = true;
        PrintPageHeader();
        m_bInHeader = false;
    }
    // The line that caused the break is printed here, below the new page's header.
    m_dc.DrawText(m_nLeftMargin, m_nY, text, ColorRgb(0, 0, 0));
    m_nY += m_nLineHeight;
}

void CPrinter::PrintPageHeader()
{
    const COLORREF black = ColorRgb(0, 0, 0);
    // With a margin of 50 and a line height of 20, the title stands at 20 and the rule at 40.
    const int titleY = m_nTopMargin - m_nLineHeight * 3 / 2;
    m_dc.DrawText(m_nLeftMargin, titleY, m_strTitle, black);
    m_dc.DrawTextRight(m_nPageWidth - m_nLeftMargin, titleY, fmt::format("{}", m_nPage), black);
    const int ruleY = m_nTopMargin - m_nLineHeight / 2;
    m_dc.DrawLine(m_nLeftMargin, ruleY, m_nPageWidth - m_nLeftMargin, ruleY, ColorRgb(255, 0, 0),
                  m_dc.DpiX() / 100);
    for (const std::string& line : m_strHeader)
        if (!line.empty())
            PrintLine(line);
}

int CPrinter::GetCharsPerLine() const
{
    // Lines start at the left margin and keep the same margin on the right.
    const int w = m_dc.MaxCharWidth();
    // Halved before doubling, to match the rounded margins.
    const int width = m_dc.PageWidth() - 2 * (m_dc.DpiX() / 2);
    return w > 0 && width > 0 ? width / w : 0;
}

void CPrinter::EndDoc()
{
    if (!m_bDocOpen)
        return;
    if (m_bPageOpen)
        m_dc.EndPage();
    m_bPageOpen = false;
    m_dc.EndDoc();
    m_bDocOpen = false;
}

} // namespace talvoro
