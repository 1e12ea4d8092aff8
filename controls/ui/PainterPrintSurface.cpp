/*
 * Prints through one QPainter that stays open from StartDoc to EndDoc. Text positions are device
 * dots and name the top of the line, not the baseline. A font selected before the document starts
 * is kept and applied once the painter is open.
 */
#include "controls/ui/PainterPrintSurface.h"

#include "controls/ui/ControlId.h"
#include "platform/qt/TextCodec.h"

#include <QPdfWriter>
#include <QPrinter>

namespace talvoro {

bool PainterPrintSurface::StartDoc(const std::string& docName)
{
    // The name is set before the painter begins, because begin starts the output.
    const QString name = DecodeText(docName);
    if (auto* printer = dynamic_cast<QPrinter*>(&m_device))
        printer->setDocName(name);
    else if (auto* pdf = dynamic_cast<QPdfWriter*>(&m_device))
        pdf->setTitle(name);
    if (!m_painter.begin(&m_device))
        return false;
    m_painter.setFont(m_font);
    m_bFirstPage = true;
    return true;
}

void PainterPrintSurface::StartPage()
{
    // The painter opened the first page when it began.
    if (!m_bFirstPage)
        m_device.newPage();
    m_bFirstPage = false;
}

void PainterPrintSurface::EndDoc()
{
    if (m_painter.isActive())
        m_painter.end();
}

// At 600 dpi, 100 tenths of a point become 100 * 600 / 720 = 83 dots. The lower limit of 1 is
// needed because Qt rejects a pixel size of 0.
void PainterPrintSurface::SelectFont(const std::string& face, int tenthsOfPoint)
{
    m_font = QFont(DecodeText(face));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    // Points to device dots, as a printer context's font height.
    m_font.setPixelSize(std::max(1, tenthsOfPoint * m_device.logicalDpiY() / 720));
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

QFontMetrics PainterPrintSurface::Metrics() const
{
    return QFontMetrics(m_font, &m_device);
}

int PainterPrintSurface::LineHeight() const
{
    // Text height plus internal leading: the cell height beyond the em size.
    const QFontMetrics fm = Metrics();
    // A height of 100 with a pixel size of 83 gives 100 + 17 = 117.
    return fm.height() + std::max(0, fm.height() - m_font.pixelSize());
}

int PainterPrintSurface::MaxCharWidth() const
{
    return Metrics().maxWidth();
}

void PainterPrintSurface::DrawText(int x, int y, const std::string& text, COLORREF color)
{
    m_painter.setPen(ToQColor(color));
    // Qt draws from the baseline, so the ascent is added to the top position.
    m_painter.drawText(x, y + Metrics().ascent(), DecodeText(text));
}

void PainterPrintSurface::DrawTextRight(int x, int y, const std::string& text, COLORREF color)
{
    const QString s = DecodeText(text);
    DrawText(x - Metrics().horizontalAdvance(s), y, text, color);
}

void PainterPrintSurface::DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int width)
{
    // At least 1, since Qt treats a pen width of 0 as a cosmetic pen.
    m_painter.setPen(QPen(ToQColor(color), std::max(1, width)));
    m_painter.drawLine(x1, y1, x2, y2);
}

} // namespace talvoro
