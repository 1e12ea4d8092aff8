#pragma once
// Prints plain text lines with page breaks; every page begins with the title,
// the page number, a red rule and up to nine header lines.

#include "controls/PrintSurface.h"

#include <array>
#include <string>

namespace talvoro {

class CPrinter {
public:
    // The surface is not owned. `appName` is the title and the document name.
    explicit CPrinter(PrintSurface& surface, std::string appName = "Talvoro");
    virtual ~CPrinter();
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    bool StartDoc();
    void PrintLine(const std::string& text);
    void PrintBlankLine() { PrintLine({}); }
    // The characters of the printer font that fit between the side margins.
    int GetCharsPerLine() const;
    void EndDoc();

    virtual void PrintPageHeader();
    virtual void SelectPrinterFont();

    std::string m_strTitle;
    std::array<std::string, 9> m_strHeader;

    int GetPageNumber() const { return m_nPage; }
    int GetY() const { return m_nY; }
    int GetTopMargin() const { return m_nTopMargin; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetLineHeight() const { return m_nLineHeight; }

protected:
    PrintSurface& m_dc;
    std::string m_strAppName;
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nPageHeight = 0;
    int m_nPageWidth = 0;
    int m_nLineHeight = 0;
    int m_nY = 0;
    int m_nPage = 0;
    bool m_bPageOpen = false;
    bool m_bDocOpen = false;
    bool m_bInHeader = false;
};

} // namespace talvoro
