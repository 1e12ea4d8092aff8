/*
 * Adapts a Qt paged device to the print interface, passing its size and resolution through in
 * device dots. Painter, font and page flag last between calls, so one surface prints one document
 * at a time.
 */
#pragma once
// The line printer's page on a Qt paged device: a QPrinter (the print
// dialog's, or PDF output) or a QPdfWriter.

#include "controls/PrintSurface.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace talvoro {

class PainterPrintSurface : public PrintSurface {
public:
    explicit PainterPrintSurface(QPagedPaintDevice& device) : m_device(device) {}

    bool StartDoc(const std::string& docName) override;
    void StartPage() override;
    // Nothing to do here: the break is made by the next StartPage, so no blank page follows the
    // last one.
    void EndPage() override {}
    void EndDoc() override;
    int DpiX() const override { return m_device.logicalDpiX(); }
    int DpiY() const override { return m_device.logicalDpiY(); }
    int PageWidth() const override { return m_device.width(); }
    int PageHeight() const override { return m_device.height(); }
    void SelectFont(const std::string& face, int tenthsOfPoint) override;
    int LineHeight() const override;
    int MaxCharWidth() const override;
    void DrawText(int x, int y, const std::string& text, COLORREF color) override;
    void DrawTextRight(int x, int y, const std::string& text, COLORREF color) override;
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int width) override;

private:
    QFontMetrics Metrics() const;

    // Held by reference, not owned; it must outlive the surface.
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    // Kept apart from the painter, whose font is reset by begin.
    QFont m_font;
    bool m_bFirstPage = true;
};

} // namespace talvoro
