/*
 * Draws push buttons and check boxes by hand on top of QPushButton. The setters store colours in
 * the look, flags and up to two images, then ask for a repaint; paintEvent turns the present state
 * into a look state and paints background, border, image, caption and focus mark from it. Hover is
 * tracked for flat buttons alone. A click ends in OnClicked, which opens the popup menu or,
 * without one, the URL, while a check box does neither. The switch class shows its state through
 * the caption colours and edits the menu by command id, and the last class diverts the right mouse
 * button.
 */
#include "controls/ui/ButtonST.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/ControlResources.h"
#include "core/StringTable.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QKeyEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QUrl>

#include <algorithm>

namespace talvoro {

namespace {

COLORREF SysFace(const QWidget* w) { return ToColorRef(w->palette().color(QPalette::Button)); }
COLORREF SysText(const QWidget* w) { return ToColorRef(w->palette().color(QPalette::ButtonText)); }

// A darker or grey copy; pixels of the colour `keep` stay as they are.
QPixmap DerivedImage(const QPixmap& source, int kind, QRgb keep)
{
    // ARGB32 stores one QRgb per pixel, which the cast of the scan line below depends on.
    QImage img = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            // The comparison drops the alpha byte, so opaque black 0xFF000000 matches a `keep` of
            // black. Fully transparent pixels are skipped because their colour is not seen.
            if (qAlpha(p) == 0 || (p & 0xFFFFFF) == (keep & 0xFFFFFF))
                continue;
            // QRgb has red in its high colour byte and COLORREF has it in the low one, so the
            // channels are taken apart and put together again. The alpha comes from the source
            // pixel.
            const COLORREF c = ColorRgb(qRed(p), qGreen(p), qBlue(p));
            const COLORREF d = kind == CButtonST::BTNST_AUTO_DARKER ? DarkerPixel(c) : GreyPixel(c);
            line[x] = qRgba(ColorRed(d), ColorGreen(d), ColorBlue(d), qAlpha(p));
        }
    }
    return QPixmap::fromImage(img);
}

// White pixels of a bitmap are transparent.
QPixmap Masked(const QPixmap& source)
{
    // A null pixmap stays null, and paintEvent relies on that to recognise a missing rest image.
    if (source.isNull())
        return source;
    QImage img = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    return QPixmap::fromImage(img);
}

// Takes the first size the icon lists, or asks for 32 x 32 when it lists none.
QPixmap IconPixmap(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return icon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.first());
}

} // namespace

CButtonST::CButtonST(QWidget* parent)
    : QPushButton(parent), m_look(SysFace(this), SysText(this))
{
    // An auto-default button in a dialog would be pressed by Enter typed in another field;
    // keyPressEvent handles Enter for the focused button instead.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &CButtonST::OnClicked);
}

CButtonST::~CButtonST() = default;

void CButtonST::keyPressEvent(QKeyEvent* e)
{
    // Never the default button, but Enter clicks it while it has the focus.
    const bool plain = e->modifiers() == Qt::NoModifier ||
                       (e->key() == Qt::Key_Enter && e->modifiers() == Qt::KeypadModifier);
    // Enter on the number pad arrives with KeypadModifier set, so that one modifier is let
    // through. Ctrl+Enter and the like go to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// The repaint flag is ignored and a repaint is scheduled whatever the look answers; its status is
// passed back to the caller.
int CButtonST::SetColor(int index, COLORREF color, bool)
{
    int r = m_look.SetColor(index, color);
    update();
    return r;
}

int CButtonST::OffsetColor(int, int, bool)
{
    m_look.OffsetColor();
    update();
    return ButtonLook::BTNST_OK;
}

int CButtonST::SetFlat(bool flat, bool)
{
    m_bIsFlat = flat;
    // Hover is cleared here because EndHover ignores a button that is not flat, and the highlight
    // would otherwise stay on.
    if (!flat)
        m_bMouseOnButton = false;
    update();
    return ButtonLook::BTNST_OK;
}

int CButtonST::SetDrawBorder(bool draw, bool)
{
    m_bDrawBorder = draw;
    update();
    return ButtonLook::BTNST_OK;
}

int CButtonST::SetAlign(int align, bool)
{
    int r = m_look.SetAlign(align);
    if (r == ButtonLook::BTNST_OK) {
        // The size hint depends on the alignment, so the layout is told before the repaint. A
        // rejected alignment changes neither.
        updateGeometry();
        update();
    }
    return r;
}

// Image setters call this first, so a failed load leaves the button without a picture, and an old
// rest image cannot stay beside a new active one.
void CButtonST::FreeImages()
{
    m_images[0] = QPixmap();
    m_images[1] = QPixmap();
}

int CButtonST::SetIcon(const QIcon& active, const QIcon& rest)
{
    FreeImages();
    if (active.isNull()) {
        update();
        return ButtonLook::BTNST_INVALIDRESOURCE;
    }
    m_images[0] = IconPixmap(active);
    // Without a rest icon slot 1 stays null and paintEvent shows the active image in each state.
    if (!rest.isNull())
        m_images[1] = IconPixmap(rest);
    update();
    return ButtonLook::BTNST_OK;
}

// The rest image is derived from the pixmap that the first SetIcon call has just stored, so the
// order matters. Black pixels keep their colour. The repaint requested by that call runs later and
// already finds the derived image.
int CButtonST::SetIcon(const QIcon& active, int restKind)
{
    int r = SetIcon(active);
    if (r == ButtonLook::BTNST_OK && (restKind == BTNST_AUTO_DARKER || restKind == BTNST_AUTO_GRAY))
        m_images[1] = DerivedImage(m_images[0], restKind, qRgb(0, 0, 0));
    return r;
}

// One parameter carries either a resource id or one of the negative kinds -3 and -2, so the kinds
// are tested before anything is loaded. A rest icon that cannot be found counts as none and is not
// an error.
int CButtonST::SetIconResources(int activeId, int restId)
{
    const QIcon active = LoadIconResource(activeId);
    if (restId == BTNST_AUTO_DARKER || restId == BTNST_AUTO_GRAY)
        return SetIcon(active, restId);
    return SetIcon(active, restId != 0 ? LoadIconResource(restId) : QIcon());
}

int CButtonST::SetBitmaps(const QPixmap& active, const QPixmap& rest)
{
    FreeImages();
    if (active.isNull()) {
        update();
        return ButtonLook::BTNST_INVALIDRESOURCE;
    }
    m_images[0] = Masked(active);
    m_images[1] = Masked(rest);
    updateGeometry();   // the size hint counts the image
    update();
    return ButtonLook::BTNST_OK;
}

int CButtonST::SetBitmaps(const QPixmap& active, int restKind)
{
    if (active.isNull() || (restKind != BTNST_AUTO_DARKER && restKind != BTNST_AUTO_GRAY))
        return SetBitmaps(active);
    // White is kept while deriving, since Masked later looks for exact white to make it
    // transparent; a darkened white would show as a solid background.
    return SetBitmaps(active, DerivedImage(active, restKind, qRgb(255, 255, 255)));
}

// The two colour arguments are ignored, as white is the mask colour. A rest id that is given but
// does not load fails the whole call and clears both images.
int CButtonST::SetBitmapResources(int activeId, COLORREF, int restId, COLORREF)
{
    const QPixmap active = LoadBitmapResource(activeId);
    if (restId == BTNST_AUTO_DARKER || restId == BTNST_AUTO_GRAY)
        return SetBitmaps(active, restId);
    if (restId != 0) {
        const QPixmap rest = LoadBitmapResource(restId);
        if (rest.isNull()) {
            FreeImages();
            update();
            return ButtonLook::BTNST_INVALIDRESOURCE;
        }
        return SetBitmaps(active, rest);
    }
    return SetBitmaps(active);
}

int CButtonST::SetBtnCursor(int cursorId)
{
    // Dropping the old cursor first means that id 0, and also an unknown id, leaves the button
    // with the cursor inherited from its parent.
    unsetCursor();
    if (cursorId == 0)
        return ButtonLook::BTNST_OK;
    const auto cursor = LoadCursorResource(cursorId);
    if (!cursor)
        return ButtonLook::BTNST_INVALIDRESOURCE;
    setCursor(*cursor);
    update();
    return ButtonLook::BTNST_OK;
}

int CButtonST::SetMenu(QMenu* menu)
{
    // The previous menu is deleted here. Passing null removes the menu, after which a click can
    // reach the URL.
    m_pMenu.reset(menu);
    update();
    return ButtonLook::BTNST_OK;
}

void CButtonST::SetTooltipText(const QString& text, bool activate)
{
    // A null string leaves the present tip alone, while an empty one goes on. With `activate`
    // false the tip is cleared whatever the text; otherwise the text is escaped so that its own <
    // and & show literally.
    if (text.isNull())
        return;
    // Rich text wraps long tips at the tooltip's width.
    setToolTip(activate ? QStringLiteral("<p style='white-space:pre-wrap; max-width:400px'>%1</p>")
                              .arg(text.toHtmlEscaped())
                        : QString());
}

void CButtonST::SetTooltipTextById()
{
    if (const char* text = LookupString(1240); text && *text)
        SetTooltipText(DecodeText(text));
}

void CButtonST::SetURL(const QString& url)
{
    // At most 259 characters are kept; an empty string turns the link off.
    m_strURL = url.left(259);
}

int CButtonST::SetCheck(int check)
{
    if (isCheckable()) {
        // setChecked does not emit clicked, so OnClicked does not run for a change made by the
        // program.
        setChecked(check != 0);
        update();
    }
    return ButtonLook::BTNST_OK;
}

// Fixes the button to the image's size in logical pixels, so a 64 x 64 pixmap with a device ratio
// of 2 gives 32 x 32. The image offsets become zero, as there is no room left for a margin.
void CButtonST::SizeToContent()
{
    if (m_images[0].isNull())
        return;
    m_look.m_ptImageOrgX = m_look.m_ptImageOrgY = 0;
    setFixedSize(m_images[0].deviceIndependentSize().toSize());
}

QSize CButtonST::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    if (m_images[0].isNull())
        return hint;
    const QSize image = m_images[0].deviceIndependentSize().toSize();
    const bool caption = !text().isEmpty();
    // With a text hint of 80 x 24, an image of 32 x 32 and offsets of 3, framed is 38 x 38. Beside
    // a caption the result is 115 x 38, above or below it 80 x 59, and overlapping it 80 x 38.
    const QSize framed = image + QSize(2 * m_look.m_ptImageOrgX, 2 * m_look.m_ptImageOrgY);
    switch (m_look.GetAlign()) {
    case ButtonLook::ST_ALIGN_VERT:
        hint.setWidth(std::max(hint.width(), framed.width()));
        hint.setHeight(caption ? hint.height() + image.height() + m_look.m_ptImageOrgY
                               : std::max(hint.height(), framed.height()));
        break;
    case ButtonLook::ST_ALIGN_OVERLAP:
        hint = hint.expandedTo(framed);
        break;
    default:   // beside the caption
        hint.setWidth(caption ? hint.width() + image.width() + m_look.m_ptImageOrgX
                              : std::max(hint.width(), framed.width()));
        hint.setHeight(std::max(hint.height(), framed.height()));
        break;
    }
    return hint;
}

ButtonLook::State CButtonST::DrawState() const
{
    ButtonLook::State s;
    // A check box looks pressed for as long as it is checked, a push button for as long as its
    // menu is open.
    s.pressed = isCheckable() ? (isDown() || isChecked()) : (isDown() || m_bMenuDisplayed);
    s.focused = hasFocus();
    s.mouseOver = m_bMouseOnButton;
    return s;
}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ButtonLook::State s = DrawState();
    const bool disabled = !isEnabled();
    const QPalette& pal = palette();
    QRect r = rect();

    // Background.
    if (!m_bIsFlat && (s.focused || isDefault())) {
        // An outline covers one pixel more than the rectangle's size, hence the -1. The area then
        // shrinks so that the border fits inside the black frame.
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    p.fillRect(r, ToQColor(m_look.Background(s)));

    // Border.
    auto edge = [&](const QRect& e, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(e.topLeft(), e.topRight());
        p.drawLine(e.topLeft(), e.bottomLeft());
        // The second pen runs over the bottom-left and top-right corners, which both pairs of
        // lines share.
        p.setPen(bottomRight);
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    };
    // A pressed raised button gets a plain dark outline and a pressed flat one a sunken edge. At
    // rest a raised button has two nested edges, and a flat one has an edge only under the mouse.
    if (s.pressed && !m_bIsFlat) {
        p.setPen(pal.color(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (s.pressed && m_bDrawBorder) {
        edge(r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    } else if (!s.pressed && !m_bIsFlat) {
        edge(r, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        edge(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight), pal.color(QPalette::Dark));
    } else if (!s.pressed && s.mouseOver && m_bDrawBorder) {
        edge(r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }

    // Image.
    const Rect item{0, 0, width(), height()};
    // The caption starts with the whole button and keeps it when there is no image.
    Rect caption = item;
    // Just push buttons shift their contents when pressed; a checked box would otherwise stay
    // displaced.
    const bool pressedPush = s.pressed && !isCheckable();
    // A check box ignores hover here, so its two images tell checked from unchecked.
    const bool useActive = s.pressed || (!isCheckable() && s.mouseOver) || m_images[1].isNull();
    const QPixmap& image = useActive ? m_images[0] : m_images[1];
    if (!image.isNull()) {
        const QSize size = image.deviceIndependentSize().toSize();
        const Rect ir =
            m_look.PlaceImage(item, caption, !text().isEmpty(), size.width(), size.height(), width(), pressedPush);
        if (disabled) {
            QStyleOption opt;
            opt.initFrom(this);
            p.drawPixmap(ir.left, ir.top, style()->generatedIconPixmap(QIcon::Disabled, image, &opt));
        } else {
            p.drawPixmap(ir.left, ir.top, image);
        }
    }

    // Caption.
    if (!text().isEmpty()) {
        QRect cr(caption.left, caption.top, caption.Width(), caption.Height());
        if (pressedPush)
            cr.translate(m_look.m_ptPressedOffsetX, m_look.m_ptPressedOffsetY);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        if (disabled) {
            // A disabled caption looks engraved: a light copy one pixel down and right, then the
            // dark text over it. The order matters.
            p.setPen(pal.color(QPalette::Light));
            p.drawText(cr.translated(1, 1), flags, text());
            p.setPen(pal.color(QPalette::Dark));
            p.drawText(cr, flags, text());
        } else {
            p.setPen(ToQColor(m_look.Foreground(s)));
            p.drawText(cr, flags, text());
        }
    }

    // Focus rectangle.
    if (s.focused && !m_bIsFlat) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

void CButtonST::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    if (!m_bIsFlat)
        return;
    // Coming in with the left button already held, as in a drag begun elsewhere, does not light
    // the button.
    if ((QApplication::mouseButtons() & Qt::LeftButton) && !m_bMouseOnButton)
        return;
    if (!m_bMouseOnButton) {
        m_bMouseOnButton = true;
        update();
    }
}

void CButtonST::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    EndHover();
}

void CButtonST::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    EndHover();
}

// Mouse leave, loss of focus, window deactivation and disabling all end here, and a repaint is
// requested only if the highlight was on.
void CButtonST::EndHover()
{
    if (m_bIsFlat && m_bMouseOnButton) {
        m_bMouseOnButton = false;
        update();
    }
}

void CButtonST::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    switch (e->type()) {
    case QEvent::ActivationChange:
        if (!isActiveWindow())
            EndHover();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled()) {
            // The focus moves on to the next tab stop, else to the parent.
            QWidget* next = nullptr;
            // The focus chain is a ring, so the walk ends when it comes back to this button. A
            // candidate must be in the same window, reachable by Tab, enabled and not hidden.
            for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
                if (w->window() == window() && w != window() && (w->focusPolicy() & Qt::TabFocus)
                    && w->isEnabled() && w->isVisibleTo(window())) {
                    next = w;
                    break;
                }
            }
            if (next)
                next->setFocus(Qt::TabFocusReason);
            else if (parentWidget())
                parentWidget()->setFocus(Qt::OtherFocusReason);
            EndHover();
        }
        break;
    case QEvent::PaletteChange:
        // The look holds copies of the system colours, so a palette change has to hand it the new
        // ones.
        m_look.ResetColors(SysFace(this), SysText(this));
        update();
        break;
    default:
        break;
    }
}

void CButtonST::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A fast second click counts as a click.
    mousePressEvent(e);
}

void CButtonST::nextCheckState()
{
    QPushButton::nextCheckState();
    update();
}

void CButtonST::OnClicked()
{
    setFocus(Qt::MouseFocusReason);
    if (isCheckable())
        return;
    if (m_pMenu) {
        // exec runs its own event loop until the menu closes; the flag keeps the button drawn as
        // pressed for that time.
        m_bMenuDisplayed = true;
        update();
        QAction* chosen = m_pMenu->exec(mapToGlobal(rect().bottomLeft()));
        m_bMenuDisplayed = false;
        update();
        // A dismissed menu returns null, and an action without data has no command to send.
        if (chosen && chosen->data().isValid()) {
            const int id = chosen->data().toInt();
            // The signal is queued so that its receivers run after this click handler has
            // returned. If the button is destroyed first, the call is dropped.
            QMetaObject::invokeMethod(this, [this, id] { emit menuCommand(id); }, Qt::QueuedConnection);
        }
    } else if (!m_strURL.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromUserInput(m_strURL));
    }
}

// Stores the colours without applying them; they show from the next SetState.
void CMyBtnST::SetStateColors(COLORREF on, COLORREF off)
{
    m_crOn = on;
    m_crOff = off;
}

void CMyBtnST::SetState(bool on)
{
    m_bState = on;
    const COLORREF c = on ? m_crOn : m_crOff;
    // Hover, rest and focus get the same colour, so the state reads the same wherever the mouse
    // and focus are.
    SetColor(ButtonLook::BTNST_COLOR_FG_IN, c);
    SetColor(ButtonLook::BTNST_COLOR_FG_OUT, c);
    SetColor(ButtonLook::BTNST_COLOR_FG_FOCUS, c);
}

// Searches level by level, using the list as a queue of menus, and returns the first match. An
// action that opens a submenu is searched through, not matched by its own data.
QAction* CMyBtnST::FindMenuItem(int commandId) const
{
    if (!Menu())
        return nullptr;
    QList<QMenu*> menus{Menu()};
    while (!menus.isEmpty()) {
        QMenu* m = menus.takeFirst();
        for (QAction* a : m->actions()) {
            if (a->menu())
                menus.append(a->menu());
            else if (a->data().isValid() && a->data().toInt() == commandId)
                return a;
        }
    }
    return nullptr;
}

bool CMyBtnST::ModifyMenuItem(int commandId, int, int newCommandId, const QString& text)
{
    QAction* a = FindMenuItem(commandId);
    if (!a)
        return false;
    // From here on the item is found under the new id, and choosing it sends that id.
    a->setData(newCommandId);
    a->setText(text);
    return true;
}

bool CMyBtnST::RemoveMenuItem(int commandId)
{
    QAction* a = FindMenuItem(commandId);
    if (!a)
        return false;
    // An action can sit in several menus, so it is taken out of the whole tree. removeAction does
    // not delete it, and does nothing in a menu that lacks it.
    QList<QMenu*> menus{Menu()};
    while (!menus.isEmpty()) {
        QMenu* m = menus.takeFirst();
        m->removeAction(a);
        for (QAction* sub : m->actions())
            if (sub->menu())
                menus.append(sub->menu());
    }
    return true;
}

QString CMyBtnST::GetMenuItemText(int commandId) const
{
    QAction* a = FindMenuItem(commandId);
    return a ? a->text() : QString();
}

void CBtnSubClass::mousePressEvent(QMouseEvent* e)
{
    // Returning without ignoring the event leaves it accepted, so Qt also delivers the matching
    // release here. QPushButton would pass a right press on to the parent.
    if (e->button() == Qt::RightButton)
        return;
    QPushButton::mousePressEvent(e);
}

void CBtnSubClass::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        emit notify(ControlId(this), NM_RCLICK);
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

} // namespace talvoro
