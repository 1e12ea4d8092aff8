/*
 * Lays a frameless window over a clipped cell, as high as the cell and as wide as its text needs.
 * Show measures the text, then stores it with the colours for paintEvent and the hover area for
 * its caller. While a tip is up further calls do nothing, so Hide has to come before a tip for
 * another cell.
 */
#include "controls/ui/TitleTip.h"

#include <QFontMetrics>
#include <QPainter>

namespace talvoro {

CTitleTip::CTitleTip(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), m_pParentWnd(parent)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void CTitleTip::Show(const QRect& textRect, const QString& text, const QRect& hoverRect, const QFont& font,
                     const QColor& textColor, const QColor& backColor)
{
    if (textRect.isEmpty() || isVisible())
        return;
    const QString display = QLatin1Char(' ') + text + QLatin1Char(' ');
    const int width = QFontMetrics(font).horizontalAdvance(display);
    // QRect's right() is left plus width minus one, hence the + 1: in a cell 80 wide, padded text
    // of 80 fits and 81 brings up the tip.
    if (textRect.left() + width <= textRect.right() + 1)
        return;
    m_rectHover = hoverRect.isEmpty() ? textRect : hoverRect;
    m_rectHover.adjust(0, 0, 1, 1);
    m_strText = display;
    m_crText = textColor;
    m_crBack = backColor;
    setFont(font);
    // With a scroll area the cell is measured from its viewport, which headers can shift from the
    // parent's corner.
    const QWidget* origin = m_pParentWnd && m_pParentWnd->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"))
                                ? m_pParentWnd->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"))
                                : m_pParentWnd;
    const QPoint topLeft = origin ? origin->mapToGlobal(textRect.topLeft()) : textRect.topLeft();
    setGeometry(topLeft.x(), topLeft.y(), width, textRect.height());
    show();
    raise();
}

void CTitleTip::Hide()
{
    if (isVisible())
        hide();
}

void CTitleTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_crBack.isValid() ? m_crBack : palette().color(QPalette::ToolTipBase));
    p.setPen(m_crText.isValid() ? m_crText : palette().color(QPalette::ToolTipText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_strText);
}

} // namespace talvoro
