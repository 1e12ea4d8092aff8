/*
 * Hands the painting and measuring of a combo box's items to a replaceable drawer, and supplies
 * one that shows font families in their own faces. The delegate asks the combo for its drawer on
 * each call, so a drawer may be set after construction; without one the standard Qt drawing
 * applies. The font drawer builds its name list at the first fill and reuses it for later boxes.
 */
#include "controls/ui/ODrawCombo.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>

namespace talvoro {

namespace {

class DrawerDelegate : public QStyledItemDelegate {
public:
    explicit DrawerDelegate(CODrawCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (CDrawC* d = m_combo->Drawer())
            d->DrawItem(p, option, index.data().toString(), m_combo->hasFocus());
        else
            QStyledItemDelegate::paint(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height comes from the drawer; with a width of 0 the item asks for no width of
        // its own.
        if (CDrawC* d = m_combo->Drawer())
            return QSize(0, d->MeasureItem(m_combo));
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    // The combo is also this delegate's QObject parent, which ties the two lifetimes together.
    CODrawCombo* m_combo;
};

} // namespace

QStringList CFontDrawC::EnumerateFamilies() const
{
    return QFontDatabase::families();
}

// Runs once per drawer, so families installed later do not appear in its list.
void CFontDrawC::Enumerate()
{
    if (m_bEnumerated)
        return;
    // A family that several foundries provide is listed once, by its plain
    // name ("C059 [urw]" is C059).
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    m_fonts.clear();
    for (QString family : EnumerateFamilies()) {
        family.remove(foundry);
        if (!m_fonts.contains(family))
            m_fonts.append(family);
    }
    m_bEnumerated = true;
}

// Appends without clearing the box: a second fill lists the names twice.
void CFontDrawC::FillComboBox(QComboBox* box)
{
    Enumerate();
    for (const QString& f : m_fonts)
        box->addItem(f, f);
}

void CFontDrawC::FillListBox(QListWidget* box)
{
    Enumerate();
    for (const QString& f : m_fonts) {
        // Passing the box as parent appends the item and makes the box its owner.
        auto* item = new QListWidgetItem(f, box);
        item->setData(Qt::UserRole, f);
        item->setFont(QFont(f));
    }
}

// A scroll bar extent of 16 and a frame of 2 give 16 + 2 * 2 = 20.
int CFontDrawC::MeasureItem(const QWidget* box)
{
    const QStyle* s = box->style();
    return s->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box) + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
}

void CFontDrawC::DrawItem(QPainter* p, const QStyleOptionViewItem& option, const QString& text, bool)
{
    if (text.isEmpty())
        return;
    p->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    p->fillRect(option.rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p->setFont(QFont(text));
    p->drawText(option.rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p->restore();
}

CODrawCombo::CODrawCombo(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new DrawerDelegate(this));
}

} // namespace talvoro
