/*
 * Puts the grid model on screen as a Qt scroll area. The widget is the model's host: it turns Qt
 * events into the model's mouse, key and scroll calls, and carries out the model's requests to
 * redraw, edit, show tips, use the clipboard and notify. One caching measurer serves both screen
 * and print, and one function paints a cell for both. Printing needs OnBeginPrinting, then OnPrint
 * for the pages, then OnEndPrinting, because the page layout exists only between the first and the
 * last.
 */
#include "controls/ui/GridCtrl.h"

#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/TitleTip.h"
#include "core/ui/DataTextEdit.h"
#include "core/ui/TalvoroApp.h"
#include "platform/Prompter.h"
#include "platform/qt/PrintDialog.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <unordered_map>

namespace talvoro {

namespace {

// The characters of a cell's text that are laid out, far wider than a screen:
// a longer text (a description of megabytes from a file) shows, is measured
// and tipped as its start and an ellipsis, so no paint lays out all of it.
constexpr qsizetype kMaxLaidOutChars = 4096;

// A text of 5000 characters comes back as 4096 and an ellipsis, 4097 in all. Measuring and drawing
// both go through here, so the measured width fits what is painted.
QString LaidOutText(std::string_view bytes)
{
    QString text = DecodeText(bytes);
    if (text.size() > kMaxLaidOutChars) {
        text.truncate(kMaxLaidOutChars);
        text += QChar(0x2026);
    }
    return text;
}

// Measures with the metrics of the last font asked for, and remembers the
// widths of its texts: a column of many rows holds few different texts.
class QtMeasurer : public GridTextMeasurer {
public:
    explicit QtMeasurer(const CGridCtrl& grid) : m_grid(grid) {}
    // The width comes from the cache or is laid out once; the height is the font's line height,
    // whatever the text, even for an empty one.
    GridSize TextExtent(const GridFont& font, const std::string& text) override
    {
        const QFontMetrics& fm = Metrics(font);
        auto it = m_widths.find(text);
        if (it == m_widths.end()) {
            // At 65536 different texts the whole cache is dropped, which bounds its memory without
            // tracking which entries are in use.
            if (m_widths.size() >= kMaxWidths)
                m_widths.clear();
            it = m_widths.emplace(text, fm.horizontalAdvance(LaidOutText(text))).first;
        }
        return {it->second, fm.height()};
    }
    int WrappedHeight(const GridFont& font, const std::string& text, int width) override
    {
        // The height of 100000 merely leaves room downwards, so the width alone decides where
        // lines break. This result is not cached.
        return Metrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, LaidOutText(text)).height();
    }
    // A text's width is nearly the sum of its characters' advances (kerning
    // aside): only the texts whose sums are the largest are laid out.
    GridSize WidestExtent(const GridFont& font, const std::vector<std::string_view>& texts) override
    {
        // Metrics has to run first, since it discards the advance table when the font has changed.
        // The later TextExtent calls ask for the same font, so this reference stays good.
        const QFontMetrics& fm = Metrics(font);
        if (!m_advances) {
            const QFontMetricsF fmf(m_qfont);
            m_advances.emplace();
            for (int b = 0; b < 256; b++)
                (*m_advances)[size_t(b)] = fmf.horizontalAdvance(DecodeText(std::string(1, char(b))));
        }
        std::vector<std::pair<double, std::size_t>> sums(texts.size());
        for (std::size_t i = 0; i < texts.size(); i++) {
            double sum = 0;
            // A plain char can be negative for bytes from 128 up, so it is made unsigned before it
            // indexes the table.
            for (const char ch : texts[i])
                sum += (*m_advances)[static_cast<unsigned char>(ch)];
            sums[i] = {sum, i};
        }
        const std::size_t laidOut = std::min(sums.size(), kLaidOut);
        // Only the front of the list needs to be in order: for 10000 rows, 16 texts are laid out
        // at most. An empty list lays out none and gives width 0 with the line height.
        std::partial_sort(sums.begin(), sums.begin() + std::ptrdiff_t(laidOut), sums.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        int widest = 0;
        for (std::size_t i = 0; i < laidOut; i++)
            widest = std::max(widest, TextExtent(font, std::string(texts[sums[i].second])).cx);
        return {widest, fm.height()};
    }

private:
    static constexpr std::size_t kMaxWidths = 1 << 16;
    // How many of the widest texts by their advances are laid out.
    static constexpr std::size_t kLaidOut = 16;

    // The Qt font is made again only when the cell's font or the widget's changed.
    const QFontMetrics& Metrics(const GridFont& font)
    {
        // The widget's font is compared as well, because ToQFont takes from it what the cell's
        // font leaves unset.
        if (m_metrics && font == m_font && m_grid.font() == m_base)
            return *m_metrics;
        m_font = font;
        m_base = m_grid.font();
        const QFont qfont = m_grid.ToQFont(font);
        // Two different grid fonts can resolve to the same Qt font, and then the cached widths are
        // still right and are kept.
        if (!m_metrics || qfont != m_qfont) {
            m_qfont = qfont;
            m_metrics.emplace(qfont);
            m_widths.clear();
            m_advances.reset();
        }
        return *m_metrics;
    }

    const CGridCtrl& m_grid;
    GridFont m_font;
    QFont m_base;
    QFont m_qfont;
    // QFontMetrics has no default constructor, so it waits in an optional until a font is first
    // asked for.
    std::optional<QFontMetrics> m_metrics;
    std::unordered_map<std::string, int> m_widths;
    std::optional<std::array<double, 256>> m_advances;   // of each byte's character
};

COLORREF FromQColor(const QColor& c) { return ColorRgb(c.red(), c.green(), c.blue()); }

// Shift and Ctrl are passed on to the model; other modifiers are dropped.
unsigned Flags(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? MK_SHIFT : 0u) | (mods & Qt::ControlModifier ? MK_CONTROL : 0u);
}

Point ToGrid(const QPointF& p) { return {int(p.x()), int(p.y())}; }

// The grid's keys as virtual-key codes; 0 for the others.
unsigned VirtualKey(const QKeyEvent* e)
{
    switch (e->key()) {
    // Both tab keys give one code, and the Shift flag passed beside it tells the direction.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F2: return VK_F2;
    // The plus of the number pad is a command key, while the one on the main keyboard is an
    // ordinary character and reaches the model through OnChar.
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? VK_ADD : 0;
    default:
        // Qt numbers A to Z as 0x41 to 0x5A, the same as the virtual-key codes, so no table is
        // needed.
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            return unsigned(e->key());
        return 0;
    }
}

Qt::Alignment Alignment(unsigned format)
{
    // Right wins over centre when both bits are set, and left is what remains. The vertical choice
    // below works alike, with centre before bottom and top as the rest.
    Qt::Alignment a = (format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (format & DT_VCENTER)
        a |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    return a;
}

// Built from two corner points, so right and bottom are the last pixels inside: left 10 and right
// 29 give a width of 20.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)); }

// Raised heading edges: light along the top and left, dark along the right and bottom.
void DrawRaisedEdges(QPainter& p, const QRect& r)
{
    p.setPen(QPen(p.device() ? QApplication::palette().color(QPalette::Light) : Qt::white, 0));
    p.drawLine(r.topRight(), r.topLeft());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark lines come second and so take the top-right and bottom-left corners that they share
    // with the light ones. A pen of width 0 stays one device pixel wide however the painter is
    // scaled.
    p.setPen(QPen(QApplication::palette().color(QPalette::Shadow), 0));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomRight(), r.bottomLeft());
}

} // namespace

// Paints background, heading edges, sort arrow and text in that order, shrinking the rectangle as
// it goes so that later parts stay clear of earlier ones. A cell without a default cell, or with
// an inverted rectangle, returns false before the painter is touched; otherwise the painter's
// state is saved and restored.
bool DrawGridCell(QPainter& p, const CGridCtrl& grid, const CGridCellBase& cell, int row, int col, Rect rect,
                  bool printing)
{
    const CGridDefaultCell* def = cell.GetDefaultCell();
    if (!def || rect.right < rect.left || rect.bottom < rect.top)
        return false;
    p.save();
    const QPalette pal = QApplication::palette();
    // The cell's own colour wins, and CLR_DEFAULT falls back on the default cell for its kind.
    COLORREF text = cell.GetTextColor() != CLR_DEFAULT ? cell.GetTextColor() : def->GetTextColor();
    COLORREF back = cell.GetBackColor() != CLR_DEFAULT ? cell.GetBackColor() : def->GetBackColor();
    QColor textColor = grid.ToQColor(text);
    QColor backColor = grid.ToQColor(back);
    const bool lines = grid.GetGridLines() != 0;
    QRect r = ToQRect(rect);

    if (printing) {
        if (grid.GetShadedPrintOut()) {
            // A shaded print fills headings and cells whose own colour differs from the default,
            // so ordinary cells leave the paper bare. An unshaded print fills nothing and prints
            // its text in black.
            const bool fill = cell.IsFixed() || (cell.GetBackColor() != CLR_DEFAULT && cell.GetBackColor() != def->GetBackColor());
            if (fill)
                p.fillRect(r, backColor);
        } else {
            textColor = Qt::black;
        }
    } else if ((cell.IsFocused() || cell.IsDropHighlighted())) {
        // A focused cell outside the selection keeps its own colours and is marked by the frame
        // alone.
        if (cell.IsSelected()) {
            backColor = pal.color(QPalette::Highlight);
            textColor = pal.color(QPalette::HighlightedText);
        }
        p.fillRect(r, backColor);
        // OnDraw later puts the grid lines on the cell's last pixel column and row, so with lines
        // on the frame stays one pixel further in and is not painted over.
        QRect frame = lines ? r.adjusted(0, 0, -1, -1) : r;
        if (grid.m_bFrameFocus) {
            p.setPen(QPen(textColor, 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(frame.adjusted(0, 0, -1, -1));
        }
        if (!lines)
            r.adjust(0, 0, -1, -1);
    } else if (cell.IsSelected()) {
        p.fillRect(r, pal.color(QPalette::Highlight));
        textColor = pal.color(QPalette::HighlightedText);
    } else {
        p.fillRect(r, backColor);
    }

    if (cell.IsFixed() && lines) {
        const CCellID focus = grid.GetFocusCell();
        // On screen, headings in the focus cell's row or column swap their edges, darker at the
        // top and left, and so look pressed in. Print uses the raised form.
        if (!printing && grid.m_bTrackFocusCell && focus.IsValid() && (focus.row == row || focus.col == col)) {
            p.setPen(QPen(pal.color(QPalette::Mid), 0));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QPen(pal.color(QPalette::Light), 0));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        } else {
            DrawRaisedEdges(p, r);
        }
        r.adjust(1, 1, -1, -1);
    }

    const QFont font = grid.ToQFont(cell.GetFont());
    p.setFont(font);
    const int margin = int(cell.GetMargin());
    // Print keeps the side margins but gives up those above and below.
    r.adjust(margin, printing ? 0 : margin, -margin, printing ? 0 : -margin);

    if (!printing && row == 0 && col == grid.GetSortColumn()) {
        const QFontMetrics fm(font);
        // The arrow is four pixels smaller than the font is high, or than the cell if that is
        // tighter. A font height of 16 asks for 12; in a space 12 high this becomes 8.
        int side = fm.height() - 4;
        if (side >= r.height())
            side = r.height() - 4;
        // Without enough room for the arrow it is left out, and the text keeps the full width.
        if (side > 0 && side + r.left() < r.right()) {
            const int L = r.right() - side;
            const int B = r.bottom() - side - 2;
            const int h = side / 2;
            const QPen light(pal.color(QPalette::Light), 0);
            const QPen dark(pal.color(QPalette::Dark), 0);
            // Draws the outline a, b, c and back to a, moved by dx in both directions. The light
            // copy goes first at one pixel's offset and the dark one over it, which gives the
            // arrow relief.
            auto triangle = [&](const QPen& pen, int dx, QPoint a, QPoint b, QPoint c) {
                p.setPen(pen);
                const QPoint d(dx, dx);
                p.drawPolyline(QPolygon({a + d, b + d, c + d, a + d}));
            };
            if (grid.GetSortAscending()) {
                triangle(light, 1, {L, B + side}, {L + h, B}, {L + side, B + side});
                triangle(dark, 0, {L, B + side}, {L + h, B}, {L + side, B + side});
            } else {
                triangle(light, 1, {L, B}, {L + h, B + side}, {L + side, B});
                triangle(dark, 0, {L, B}, {L + h, B + side}, {L + side, B});
            }
            // The text gives up the arrow's width, so it is aligned and shortened beside the arrow
            // and not under it.
            r.setRight(r.right() - side);
        }
    }

    const unsigned format = cell.GetFormat();
    QString str = LaidOutText(cell.GetText());
    int flags = int(Alignment(format));
    // Wrapping applies just when the single-line bit is clear. A text that wraps is not shortened
    // with an ellipsis.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    else if (format & DT_END_ELLIPSIS)
        str = QFontMetrics(font).elidedText(str, Qt::ElideRight, r.width() + 1);
    p.setPen(textColor);
    // The drawing rectangle is one pixel wider than r, matching the width + 1 for which the
    // ellipsis was fitted.
    p.drawText(r.adjusted(0, 0, 1, 1), flags, str);
    p.restore();
    return true;
}

CGridCtrl::CGridCtrl(QWidget* parent, int nRows, int nCols, int nFixedRows, int nFixedCols)
    : QAbstractScrollArea(parent)
{
    // Host and measurer are set before the font, colours and counts, so whatever those calls ask
    // of them finds them in place.
    SetHost(this);
    m_measurer = std::make_unique<QtMeasurer>(*this);
    SetMeasurer(m_measurer.get());
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, Qt reports moves only while a button is held, and the divider cursors need
    // plain moves too.
    viewport()->setMouseTracking(true);
    setAcceptDrops(false);
    const QFont f = font();
    // A font set in points reports a pixel size of -1, so QFontInfo is asked for the size really
    // in use.
    GridModel::SetFont(GridFont{EncodeText(f.family()), QFontInfo(f).pixelSize(), f.bold() ? 700 : 400, f.italic()});
    const QPalette pal = palette();
    m_crWindowText = FromQColor(pal.color(QPalette::Text));
    m_crWindowColour = FromQColor(pal.color(QPalette::Base));
    m_crBtnFace = FromQColor(pal.color(QPalette::Button));
    m_crShadow = m_crGridBkColour = FromQColor(pal.color(QPalette::Dark));
    // There are four default cells: ordinary, fixed column, fixed row and the corner where both
    // meet. The three fixed kinds take the button colour as background.
    for (bool fr : {false, true})
        for (bool fc : {false, true}) {
            GetDefaultCell(fr, fc)->SetTextColor(m_crWindowText);
            GetDefaultCell(fr, fc)->SetBackColor(fr || fc ? m_crBtnFace : m_crWindowColour);
        }
    SetWheelScrollLines(QApplication::wheelScrollLines());
    SetScrollBarExtents(style()->pixelMetric(QStyle::PM_ScrollBarExtent), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_pTitleTip = new CTitleTip(this);
    m_autoScroll.setInterval(m_nAutoScrollPeriod);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] {
        // A timer tick carries no mouse position, so the pointer is read from the screen and
        // mapped into the viewport.
        const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
        OnAutoScrollTimer({cursor.x(), cursor.y()});
    });
    // actionTriggered reports what the user does to a bar and not a setValue call, so
    // SyncScrollBars does not set off another scroll.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(false, a); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(true, a); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The totals come before the fixed counts, because fixed rows and columns are part of them.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
    // Setting up is not an edit, so the new grid starts as unmodified.
    m_bModified = false;
}

CInPlaceEdit* CGridCtrl::GetEditor() const
{
    return m_pEditor;
}

CGridCtrl::~CGridCtrl()
{
    // The model lets go of its host first, so the rest of the teardown cannot call into a
    // half-destroyed widget.
    SetHost(nullptr);
    // The editor is deleted while the grid is still whole, not later with the other children in
    // QWidget's destructor.
    if (m_pEditor)
        delete m_pEditor.data();
    delete m_pTitleTip;
}

QColor CGridCtrl::ToQColor(COLORREF clr) const
{
    if (clr == CLR_DEFAULT)
        return palette().color(QPalette::Base);
    return QColor(ColorRed(clr), ColorGreen(clr), ColorBlue(clr));
}

// Starts from the widget's font and replaces the family and size only where the grid font gives
// them. Weights from 600 up count as bold, so the 700 and 400 written by the constructor come back
// as bold and normal.
QFont CGridCtrl::ToQFont(const GridFont& gf) const
{
    QFont f = font();
    if (!gf.face.empty())
        f.setFamily(DecodeText(gf.face));
    if (gf.height > 0)
        f.setPixelSize(gf.height);
    f.setBold(gf.weight >= 600);
    f.setItalic(gf.italic);
    return f;
}

void CGridCtrl::TakeSystemColours()
{
    const QPalette pal = palette();
    SetSystemColours(FromQColor(pal.color(QPalette::Text)), FromQColor(pal.color(QPalette::Base)),
                     FromQColor(pal.color(QPalette::Button)), FromQColor(pal.color(QPalette::Dark)));
}

int CGridCtrl::SendNotify(int code, int row, int col)
{
    if (!m_notify)
        return 0;
    // The handler may destroy the grid. The guarded pointer then turns null and the answer is -1,
    // after which a caller must not touch the grid; with no handler set the answer is 0.
    const QPointer<CGridCtrl> alive(this);
    const int reply = m_notify(GridNotification{this, m_nControlId, code, row, col});
    return alive ? reply : -1;
}

void CGridCtrl::PostCommand()
{
    // Queued, so receivers run after the present event has been handled. The call is dropped if
    // the grid is destroyed before then.
    QMetaObject::invokeMethod(this, [this] { emit gridCommand(int(m_nControlId)); }, Qt::QueuedConnection);
}

void CGridCtrl::RedrawCell(int row, int col)
{
    Rect rect;
    // A cell outside the view asks for no repaint. The area is one pixel larger than the cell to
    // the right and below.
    if (IsCellVisible(row, col) && GetCellRect(row, col, rect))
        viewport()->update(ToQRect(rect).adjusted(0, 0, 1, 1));
}

void CGridCtrl::Refresh()
{
    viewport()->update();
}

void CGridCtrl::SyncScrollBars()
{
    if (m_bSyncing)
        return;
    // Changing a bar's policy can resize the viewport and lead back here through resizeEvent. The
    // flag stops both that event's ResetScrollBars and a nested run of this method.
    m_bSyncing = true;
    setHorizontalScrollBarPolicy(IsHScrollShown() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(IsVScrollShown() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    for (bool vert : {false, true}) {
        QScrollBar* bar = vert ? verticalScrollBar() : horizontalScrollBar();
        // The range is set before the value, because a scroll bar clamps its value to the range it
        // has at that moment.
        bar->setRange(0, GetScrollLimit(vert));
        bar->setPageStep(std::max(GetScrollPage(vert), 1));
        bar->setSingleStep(20);
        bar->setValue(GetScrollPos(vert));
    }
    m_bSyncing = false;
    // Showing or hiding a bar changes the viewport, so the model gets its size once both bars are
    // settled.
    SetClientSize({viewport()->width(), viewport()->height()});
}

void CGridCtrl::OnScrollAction(bool vert, int action)
{
    QScrollBar* bar = vert ? verticalScrollBar() : horizontalScrollBar();
    // The codes with vertical names serve both bars; `vert` alone picks the handler. Actions that
    // are not listed are left without effect.
    int code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // When this signal arrives Qt has moved the slider position but not yet the bar's value, so
    // the position is what the user is asking for.
    if (vert)
        OnVScroll(code, bar->sliderPosition());
    else
        OnHScroll(code, bar->sliderPosition());
    // Hands the model's own position back to the bar before Qt commits the value, so the bar
    // follows the model even where the model settled somewhere else.
    bar->setSliderPosition(GetScrollPos(vert));
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // An open editor was placed for the old layout, so it is ended before the size changes.
    EndEditing();
    SetClientSize({viewport()->width(), viewport()->height()});
    if (!m_bSyncing)
        ResetScrollBars();
}

void CGridCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    OnDraw(p);
}

void CGridCtrl::OnDraw(QPainter& p)
{
    if (!m_bAllowDraw)
        return;
    SetClientSize({viewport()->width(), viewport()->height()});
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    Rect vis;
    const CCellRange range = GetVisibleNonFixedCellRange(&vis);
    // The backgrounds go down first, the whole view and then the corner, both heading strips and
    // the cell area. Places where no cell is drawn so show the colour of their region.
    p.fillRect(viewport()->rect(), ToQColor(m_crGridBkColour));
    p.fillRect(QRect(0, 0, fixedWidth, fixedHeight), ToQColor(GetDefaultCell(true, true)->GetBackColor()));
    p.fillRect(QRect(0, fixedHeight, fixedWidth, vis.bottom - fixedHeight),
               ToQColor(GetDefaultCell(false, true)->GetBackColor()));
    p.fillRect(QRect(fixedWidth, 0, vis.right - fixedWidth, fixedHeight),
               ToQColor(GetDefaultCell(true, false)->GetBackColor()));
    p.fillRect(QRect(fixedWidth, fixedHeight, vis.right - fixedWidth, vis.bottom - fixedHeight),
               ToQColor(GetDefaultCell(false, false)->GetBackColor()));
    // A painter without a clip reports an empty rectangle, which is taken here to mean the whole
    // viewport.
    const QRect clip = p.clipBoundingRect().isEmpty() ? viewport()->rect() : p.clipBoundingRect().toAlignedRect();

    auto drawRange = [&](int r0, int r1, int c0, int c1) {
        for (int r = r0; r <= r1; r++) {
            // Rows and columns of zero size are hidden, and cells wholly outside the clip are
            // skipped, so a small repaint does not lay out the text of the whole view.
            if (GetRowHeight(r) <= 0)
                continue;
            for (int c = c0; c <= c1; c++) {
                Rect rect;
                CGridCellBase* cell = GetCell(r, c);
                if (!cell || GetColumnWidth(c) <= 0 || !GetCellRect(r, c, rect))
                    continue;
                if (rect.top > clip.bottom() || rect.left > clip.right() || rect.bottom < clip.top() ||
                    rect.right < clip.left())
                    continue;
                // The cell is told its coordinates just before it is painted, as PrintCells also
                // does.
                cell->SetCoords(r, c);
                DrawGridCell(p, *this, *cell, r, c, rect, false);
            }
        }
    };
    if (range.minRow >= 0 && range.minCol >= 0 && GetRowCount() > 0 && GetColumnCount() > 0) {
        // Corner, row headings, column headings, then ordinary cells. With no fixed rows the upper
        // bound is -1 and the loop does not run.
        drawRange(0, m_nFixedRows - 1, 0, m_nFixedCols - 1);
        drawRange(range.minRow, range.maxRow, 0, m_nFixedCols - 1);
        drawRange(0, m_nFixedRows - 1, range.minCol, range.maxCol);
        drawRange(range.minRow, range.maxRow, range.minCol, range.maxCol);

        p.setPen(QPen(ToQColor(m_crGridLineColour), 0));
        // Bit 2 turns on the lines between columns and bit 1 those between rows. With headings 50
        // wide and a first column of 80, x becomes 130 and the line falls on pixel 129, the last
        // one of that column.
        if (m_nGridLines & 2) {
            int x = fixedWidth;
            for (int c = range.minCol; c <= range.maxCol; c++) {
                if (GetColumnWidth(c) <= 0)
                    continue;
                x += GetColumnWidth(c);
                p.drawLine(x - 1, fixedHeight, x - 1, vis.bottom);
            }
        }
        if (m_nGridLines & 1) {
            int y = fixedHeight;
            for (int r = range.minRow; r <= range.maxRow; r++) {
                if (GetRowHeight(r) <= 0)
                    continue;
                y += GetRowHeight(r);
                p.drawLine(fixedWidth, y - 1, vis.right, y - 1);
            }
        }
    }
    if (GetResizeLine() >= 0) {
        // Combining white with what is already there by exclusive or inverts it, so the two-pixel
        // marker shows on light and dark cells alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (GetMouseMode() == MOUSE_SIZING_COL)
            p.fillRect(QRect(GetResizeLine(), 0, 2, viewport()->height()), Qt::white);
        else if (GetMouseMode() == MOUSE_SIZING_ROW)
            p.fillRect(QRect(0, GetResizeLine(), viewport()->width(), 2), Qt::white);
    }
}

// The mouse handlers call this after the model has had the event, since the model's mouse mode
// decides the shape. While dragging, the cursor is left as it is.
void CGridCtrl::UpdateCursor()
{
    if (GetMouseMode() == MOUSE_OVER_COL_DIVIDE || GetMouseMode() == MOUSE_SIZING_COL)
        viewport()->setCursor(Qt::SizeHorCursor);
    else if (GetMouseMode() == MOUSE_OVER_ROW_DIVIDE || GetMouseMode() == MOUSE_SIZING_ROW)
        viewport()->setCursor(Qt::SizeVerCursor);
    else if (GetMouseMode() != MOUSE_DRAGGING)
        viewport()->setCursor(Qt::ArrowCursor);
}

void CGridCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        OnLButtonDown(ToGrid(e->position()), Flags(e->modifiers()));
    }
    UpdateCursor();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* e)
{
    const Point point = ToGrid(e->position());
    // A tip is hidden once the pointer leaves its hover area, and before the model sees the move,
    // so that a tip the model opens for the new place is not closed again.
    if (m_pTitleTip->isVisible() && !m_pTitleTip->HoverRect().contains(QPoint(point.x, point.y)))
        m_pTitleTip->Hide();
    OnMouseMove(point, Flags(e->modifiers()), e->buttons() & Qt::LeftButton);
    UpdateCursor();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(ToGrid(e->position()), Flags(e->modifiers()));
    else if (e->button() == Qt::RightButton)
        OnRButtonUp(ToGrid(e->position()));
    UpdateCursor();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Qt delivers the second press of a double click here and not to mousePressEvent, so the
        // button-down flag is set by hand.
        m_bLMouseButtonDown = true;
        OnLButtonDblClk(ToGrid(e->position()), Flags(e->modifiers()));
    }
}

void CGridCtrl::wheelEvent(QWheelEvent* e)
{
    // The angle is in eighths of a degree, 120 for a usual wheel notch. Accepting the event keeps
    // an enclosing scroll area from moving as well.
    OnMouseWheel(e->angleDelta().y());
    e->accept();
}

void CGridCtrl::keyPressEvent(QKeyEvent* e)
{
    m_pTitleTip->Hide();
    const unsigned flags = Flags(e->modifiers());
    const unsigned vk = VirtualKey(e);
    // One press can reach the model twice: the A key gives OnKeyDown with 0x41 and then OnChar
    // with the letter typed.
    if (vk)
        OnKeyDown(vk, flags);
    const QString text = e->text();
    // Ctrl and Alt combinations are commands and not text, and 127 is the character that the
    // Delete key carries. The others go on as typed characters.
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text[0] != QChar(127))
        OnChar(text[0].unicode(), flags);
    e->accept();
}

bool CGridCtrl::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // QWidget's event handling uses Tab to move the focus before keyPressEvent sees it, so the
        // grid takes it here. Backtab is rebuilt as Tab with Shift, and Ctrl+Tab is left to Qt.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && m_bHandleTabKey &&
            !(k->modifiers() & Qt::ControlModifier)) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, k->modifiers() | (k->key() == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier));
            keyPressEvent(&tab);
            return true;
        }
    }
    if (e->type() == QEvent::WindowBlocked)
        OnCaptureLost();   // a modal window takes the mouse; its release never comes here
    if (e->type() == QEvent::InputMethod) {
        // Text composed with an input method comes without a key press, so its first character is
        // handed to the model from here.
        const QString text = static_cast<QInputMethodEvent*>(e)->commitString();
        if (!text.isEmpty())
            OnChar(text[0].unicode(), 0);
    }
    return QAbstractScrollArea::event(e);
}

bool CGridCtrl::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::Leave)
        m_pTitleTip->Hide();
    return QAbstractScrollArea::viewportEvent(e);
}

bool CGridCtrl::focusNextPrevChild(bool next)
{
    // Answering false keeps the focus in the grid while it uses Tab for its own cells.
    if (m_bHandleTabKey && !m_bTabLeavesGrid)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void CGridCtrl::leaveEvent(QEvent* e)
{
    m_pTitleTip->Hide();
    QAbstractScrollArea::leaveEvent(e);
}

void CGridCtrl::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::PaletteChange)
        TakeSystemColours();
    if (e->type() == QEvent::FontChange) {
        const QFont f = font();
        GridModel::SetFont(GridFont{EncodeText(f.family()), QFontInfo(f).pixelSize(), f.bold() ? 700 : 400, f.italic()});
    }
    QAbstractScrollArea::changeEvent(e);
}

bool CGridCtrl::OpenEditor(int row, int col, const Rect& rect, unsigned style, const std::string& text,
                           unsigned firstKey)
{
    // An editor still open is ended before the pointer moves to the new one.
    if (m_pEditor)
        m_pEditor->EndEdit();
    m_pTitleTip->Hide();
    m_pEditor = new CInPlaceEdit(this, ToQRect(rect).adjusted(0, 0, 1, 1), style, IDC_INPLACE_CONTROL, row, col,
                                 DecodeText(text), firstKey);
    // The editable grids are the memory lists: their cells go to data files.
    LimitToDataText(m_pEditor, [](const std::string& c) {
        // The application object can be absent, and then the message is left out.
        if (theApp)
            theApp->GetPrompter().messageBox(DataCharacterMessage(theApp->m_languageTable, c),
                                             MB_OK | MB_ICONEXCLAMATION, 0);
    });
    return true;
}

void CGridCtrl::ForwardCharToEditor(unsigned key)
{
    if (m_pEditor)
        m_pEditor->ReplayKey(key);
}

void CGridCtrl::CloseEditor()
{
    if (m_pEditor)
        m_pEditor->EndEdit();
}

// Answers false when no editor is open, which tells the caller that the text was not taken.
bool CGridCtrl::PasteIntoEditor()
{
    if (!m_pEditor)
        return false;
    m_pEditor->paste();
    return true;
}

void CGridCtrl::OnEditorEnded(CInPlaceEdit* editor, const QString& text, unsigned lastKey, Qt::KeyboardModifiers mods)
{
    // The pointer is cleared just if it still names this editor, as another may have replaced it.
    // This comes before the model hears of the end, since its reply may open a new editor.
    if (m_pEditor == editor)
        m_pEditor = nullptr;
    // Row and column come from the editor, because the focus cell may have moved on in the
    // meantime.
    const int row = editor->GetRow();
    const int col = editor->GetColumn();
    OnEndInPlaceEdit(row, col, EncodeDataText(text, GetItemText(row, col)), lastKey, Flags(mods));
}

void CGridCtrl::ShowTitleTip(int row, int col, const Rect& textRect, const Rect& cellRect)
{
    // No tip is shown while none of the application's windows is active, so it cannot pop up over
    // another program.
    if (!QApplication::activeWindow())
        return;
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    // An invalid QColor tells the tip that no colour was chosen.
    const QColor text = m_crTTipTextClr == CLR_DEFAULT ? QColor() : ToQColor(m_crTTipTextClr);
    const QColor back = m_crTTipBackClr == CLR_DEFAULT ? QColor() : ToQColor(m_crTTipBackClr);
    m_pTitleTip->Show(ToQRect(textRect), LaidOutText(cell->GetTipText()), ToQRect(cellRect),
                      ToQFont(cell->GetFont()), text, back);
}

void CGridCtrl::HideTitleTip()
{
    m_pTitleTip->Hide();
}

void CGridCtrl::SetAutoScrollTimer(bool on)
{
    if (on)
        m_autoScroll.start(m_nAutoScrollPeriod);
    else
        m_autoScroll.stop();
}

void CGridCtrl::SetClipboardText(const std::string& text)
{
    QApplication::clipboard()->setText(DecodeText(text));
}

// Decodes and encodes again, just as a text does on its way through SetClipboardText and
// GetClipboardText, so the result is what the cell would read as when pasted back.
std::string CGridCtrl::ToClipboardField(const std::string& cellText)
{
    return EncodeText(DecodeText(cellText));
}

// Encodes a pasted field against the cell's present text, the same way as OnEditorEnded treats
// typed text.
std::string CGridCtrl::FromClipboardField(const std::string& field, const std::string& cellText)
{
    return EncodeDataText(DecodeText(field), cellText);
}

std::optional<std::string> CGridCtrl::GetClipboardText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // No text on the clipboard gives nullopt, which a caller can tell apart from an empty text.
    if (!data || !data->hasText())
        return std::nullopt;
    return EncodeText(data->text());
}

void CGridCtrl::FocusNextControl()
{
    // Calls the base class directly, because this class's own override would refuse to move while
    // the grid keeps Tab for itself.
    QAbstractScrollArea::focusNextPrevChild(true);
}

void CGridCtrl::Print()
{
    // A null printer means that there is nothing to print to, and the grid is left as it is.
    if (const std::unique_ptr<QPrinter> printer = ShowPrintDialog(this))
        PrintTo(*printer);
}

bool CGridCtrl::PrintTo(QPrinter& printer, const QString& docName)
{
    // Ending the edit first puts the text being typed into its cell before the pages are laid out.
    EndEditing();
    QString name = docName.isEmpty() ? QGuiApplication::applicationDisplayName() : docName;
    // Without a given name or an application name, the nearest parent with a window title names
    // the document.
    for (QWidget* w = parentWidget(); name.isEmpty() && w; w = w->parentWidget())
        name = w->windowTitle();
    printer.setDocName(name);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    OnBeginPrinting(printer);
    bool ok = true;
    for (int page = 1; ok && page <= m_pPrintLayout->GetPageCount(); page++) {
        // Starting the painter has already opened the first page, so a new one is asked for from
        // page 2 on. A printer that refuses ends the loop.
        if (page > 1 && !printer.newPage())
            ok = false;
        else
            OnPrint(p, page);
    }
    OnEndPrinting();
    // A failed job is aborted before the painter is closed, so it is not finished as if it were
    // complete.
    if (!ok)
        printer.abort();
    p.end();
    return ok;
}

void CGridCtrl::OnBeginPrinting(QPrinter& printer)
{
    // The grid's own screen resolution; a grid not yet shown takes its screen's.
    const GridPrintDevice device{{printer.width(), printer.height()},
                                 {printer.logicalDpiX(), printer.logicalDpiY()},
                                 {logicalDpiX(), logicalDpiY()}};
    // The layout measures with the same measurer as the screen and stays until OnEndPrinting;
    // PrintTo reads the page count from it.
    m_pPrintLayout = std::make_unique<GridPrintLayout>(*this, *m_measurer, device);
}

void CGridCtrl::OnEndPrinting()
{
    m_pPrintLayout.reset();
}

void CGridCtrl::OnPrint(QPainter& p, int pageNumber)
{
    const GridPrintPage page = m_pPrintLayout->LayOutPage(pageNumber);
    const GridSize logical = m_pPrintLayout->GetLogicalPageSize();
    const GridSize paper = m_pPrintLayout->GetPaperSize();
    p.save();
    // The layout works in logical units and the scale stretches them to the paper: 800 units on
    // 4800 dots gives 6. The cast to double keeps the fraction.
    p.scale(double(paper.cx) / logical.cx, double(paper.cy) / logical.cy);
    PrintHeader(p, page);
    p.save();
    // The clip is set after the scaling and so is in logical units. The layout's right and bottom
    // lie just outside the table, hence the -1. The inner restore removes the clip, which would
    // cut off the footer.
    p.setClipRect(QRect(QPoint(page.table.left, page.table.top), QPoint(page.table.right - 1, page.table.bottom - 1)));
    PrintRowHeadings(p, page);
    PrintColumnHeadings(p, page);
    PrintCells(p, page.cells);
    p.restore();
    PrintFooter(p, page);
    p.restore();
}

void CGridCtrl::PrintHeader(QPainter& p, const GridPrintPage& page)
{
    const Rect& r = page.header;
    GridFont bold = GridPrintLayout::PrinterFont();
    bold.weight = 700;
    p.setFont(ToQFont(bold));
    p.setPen(QPen(Qt::black, 0));
    const QString text = DecodeText(GetPrintHeader());
    if (!text.isEmpty())
        p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignCenter | Qt::TextSingleLine, text);
    // The rule under the header is drawn even when there is no header text.
    p.drawLine(r.left, r.bottom, r.right, r.bottom);
}

void CGridCtrl::PrintFooter(QPainter& p, const GridPrintPage& page)
{
    const Rect& r = page.footer;
    GridFont bold = GridPrintLayout::PrinterFont();
    bold.weight = 700;
    p.setFont(ToQFont(bold));
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(r.left, r.top, r.right, r.top);
    // Page text and date share one box, aligned to its left and right ends.
    const QRect box(r.left, r.top, r.Width(), r.Height());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DecodeText(page.pageText));
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               DecodeText(GridPrintLayout::FormatPrintDate(std::time(nullptr))));
}

void CGridCtrl::PrintColumnHeadings(QPainter& p, const GridPrintPage& page)
{
    PrintCells(p, page.columnHeadings);
}

void CGridCtrl::PrintRowHeadings(QPainter& p, const GridPrintPage& page)
{
    PrintCells(p, page.rowHeadings);
}

// The lines follow the cells so that a shaded background does not cover them. A position without a
// cell is skipped, but its lines are still drawn.
void CGridCtrl::PrintCells(QPainter& p, const GridPrintBlock& block)
{
    for (const GridPrintCell& c : block.cells)
        if (CGridCellBase* cell = GetCell(c.row, c.col)) {
            cell->SetCoords(c.row, c.col);
            DrawGridCell(p, *this, *cell, c.row, c.col, c.rect, true);
        }
    p.setPen(QPen(Qt::black, 0));
    for (const GridPrintLine& l : block.lines)
        p.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
}

} // namespace talvoro
