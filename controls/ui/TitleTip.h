#pragma once
// The popup that shows a clipped cell text in full, laid over the cell. It
// takes no input: clicks and keys reach the grid below.

#include <QRect>
#include <QWidget>

namespace talvoro {

class CTitleTip : public QWidget {
    Q_OBJECT
public:
    explicit CTitleTip(QWidget* parent);

    // textRect and hoverRect in the parent's client coordinates; colours are
    // QColor() for the tooltip defaults. Shown only when the text is clipped.
    void Show(const QRect& textRect, const QString& text, const QRect& hoverRect, const QFont& font,
              const QColor& textColor, const QColor& backColor);
    void Hide();
    // The area in the parent's coordinates in which a shown tip stays.
    QRect HoverRect() const { return m_rectHover; }
    QString Text() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pParentWnd;
    QRect m_rectHover;
    QString m_strText;
    QColor m_crText;
    QColor m_crBack;
};

} // namespace talvoro
