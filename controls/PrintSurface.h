#pragma once
// A printer page as the line printer draws on it: dots, a selected font and
// text placed by the top of its line.

#include "controls/ColorRef.h"

#include <string>

namespace talvoro {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Starts the print job; false when it cannot be started.
    virtual bool StartDoc(const std::string& docName) = 0;
    // Begins a page (the first one included) and ends one.
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    virtual void EndDoc() = 0;

    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The printable area in dots.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    virtual void SelectFont(const std::string& face, int tenthsOfPoint) = 0;
    // Text height plus internal leading of the selected font.
    virtual int LineHeight() const = 0;
    virtual int MaxCharWidth() const = 0;

    // Text with its top at y: from x to the right, or ending at x.
    virtual void DrawText(int x, int y, const std::string& text, COLORREF color) = 0;
    virtual void DrawTextRight(int x, int y, const std::string& text, COLORREF color) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int width) = 0;
};

} // namespace talvoro
