/*
 * Shows a label as a link and opens its address when the left button is released over the text.
 * The mouse handlers turn the pointer position into one hover flag through SetOver, and that flag
 * decides the underline, the cursor and the colour that paintEvent uses. TextRect limits hovering
 * and clicking to the text, while PositionWindow shrinks the widget around it whenever the address
 * is set or the label is shown. A click runs GotoURL, whose numeric result either marks the link
 * visited or chooses the error message.
 */
#include "controls/ui/HyperLink.h"

#include "controls/HyperLinkError.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/ControlResources.h"
#include "core/ui/TalvoroApp.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QUrl>

namespace talvoro {

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent)
{
    if (auto c = LoadCursorResource(106))
        m_hand = *c;
    // Without tracking, moves arrive only while a button is held, and SetOver would miss the
    // pointer passing from the blank area onto the text.
    setMouseTracking(true);
}

void CHyperLink::SetURL(const QString& url)
{
    m_strURL = url;
    if (text().isEmpty())
        setText(url);
    setToolTip(url);
    PositionWindow();
}

void CHyperLink::ApplyFont(bool underlined)
{
    QFont f = font();
    if (f.underline() != underlined) {
        f.setUnderline(underlined);
        setFont(f);
    }
    update();
}

void CHyperLink::SetUnderline(int mode)
{
    if (mode != m_nUnderline) {
        m_nUnderline = mode;
        ApplyFont(mode == 1 || (mode == -1 && m_bOverControl));
    }
}

void CHyperLink::showEvent(QShowEvent* e)
{
    // Text and address fill in for each other: a label given only a text uses it as its address,
    // and one given only an address displays it.
    if (m_strURL.isEmpty())
        m_strURL = text();
    else if (text().isEmpty())
        setText(m_strURL);
    setToolTip(m_strURL);
    PositionWindow();
    QLabel::showEvent(e);
}

void CHyperLink::PositionWindow()
{
    if (!m_bAdjustToFit)
        return;
    QFont f = font();
    // Measured underlined even when the underline is off, so hovering never needs a different
    // size.
    f.setUnderline(true);
    const QSize extent = QFontMetrics(f).size(Qt::TextSingleLine, text());
    const QSize size(extent.width() + 2 * frameWidth() + 2 * margin(),
                     extent.height() + 2 * frameWidth() + 2 * margin());
    QRect r = geometry();
    const QPoint centre = r.center();
    if (alignment() & Qt::AlignVCenter)
        r.setTop(centre.y() - size.height() / 2);
    r.setHeight(size.height());
    if (alignment() & Qt::AlignHCenter) {
        r.setLeft(centre.x() - size.width() / 2);
        r.setWidth(size.width());
    } else if (alignment() & Qt::AlignRight) {
        // QRect::right() is left + width - 1, hence the + 1. With left 10, width 100 and a text 40
        // wide, right is 109 and left becomes 70, so the right edge stays put.
        r.setLeft(r.right() + 1 - size.width());
    } else {
        r.setWidth(size.width());
    }
    setGeometry(r);
}

QRect CHyperLink::TextRect() const
{
    QFont f = font();
    f.setUnderline(true);
    const QSize extent = QFontMetrics(f).size(Qt::TextSingleLine, text());
    return QStyle::alignedRect(layoutDirection(), alignment(), extent, contentsRect()).intersected(contentsRect());
}

QColor CHyperLink::CurrentColor() const
{
    // Hover wins over visited, and visited over the plain link colour.
    return ToQColor(m_bOverControl ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour);
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(CurrentColor());
    p.setFont(font());
    p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CHyperLink::SetOver(bool over)
{
    if (over == m_bOverControl)
        return;
    m_bOverControl = over;
    if (m_nUnderline == -1)
        ApplyFont(over);
    else if (!over && m_nUnderline != 1)
        ApplyFont(false);
    if (over && m_hand)
        setCursor(*m_hand);
    else
        unsetCursor();
    update();
}

void CHyperLink::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    SetOver(TextRect().contains(e->position().toPoint()));
}

void CHyperLink::mouseMoveEvent(QMouseEvent* e)
{
    SetOver(TextRect().contains(e->position().toPoint()));
    QLabel::mouseMoveEvent(e);
}

void CHyperLink::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    SetOver(false);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && TextRect().contains(e->position().toPoint()))
        OnClicked();
    e->accept();
}

int CHyperLink::GotoURL(const QString& url)
{
    // With AssumeLocalFile an address without a scheme is taken as a local path, so it must name
    // an existing file or the result is 2.
    const QUrl target = QUrl::fromUserInput(url, QString(), QUrl::AssumeLocalFile);
    if (!target.isValid())
        return 2;
    if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile()))
        return 2;
    return QDesktopServices::openUrl(target) ? HYPERLINK_OPENED : 31;
}

void CHyperLink::OnClicked()
{
    m_bOverControl = false;
    const int result = GotoURL(m_strURL);
    m_bVisited = result > 32;
    if (m_bVisited) {
        update();
        return;
    }
    QApplication::beep();
    // The prompter set on this link comes first, then the application's, then a local one when
    // there is no application object.
    Prompter* prompter = m_pPrompter ? m_pPrompter : theApp ? &theApp->GetPrompter() : nullptr;
    static QtPrompter fallback;
    (prompter ? prompter : &fallback)->messageBox(HyperLinkErrorMessage(result), MB_OK | MB_ICONEXCLAMATION, 0);
}

} // namespace talvoro
