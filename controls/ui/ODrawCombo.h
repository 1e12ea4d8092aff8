#pragma once
// Owner-drawn list and combo boxes: CODrawCombo hands the drawing of its
// items to a CDrawC; CFontDrawC fills a box with the installed font families
// (enumerated once per drawer) and draws each name in its own font.

#include <QComboBox>
#include <QStringList>
#include <QStyleOptionViewItem>

class QListWidget;

namespace talvoro {

class CDrawC {
public:
    virtual ~CDrawC() = default;
    virtual void DrawItem(QPainter* p, const QStyleOptionViewItem& option, const QString& text, bool comboHasFocus) = 0;
    virtual int MeasureItem(const QWidget* box) = 0;
    virtual void FillListBox(QListWidget* box) = 0;
    virtual void FillComboBox(QComboBox* box) = 0;
};

class CFontDrawC : public CDrawC {
public:
    void DrawItem(QPainter* p, const QStyleOptionViewItem& option, const QString& text, bool comboHasFocus) override;
    int MeasureItem(const QWidget* box) override;
    void FillListBox(QListWidget* box) override;
    void FillComboBox(QComboBox* box) override;
    bool IsEnumerated() const { return m_bEnumerated; }

protected:
    virtual QStringList EnumerateFamilies() const;

private:
    void Enumerate();
    QStringList m_fonts;
    bool m_bEnumerated = false;
};

class CODrawCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CODrawCombo(QWidget* parent = nullptr);
    void SetDrawer(CDrawC* drawer) { m_pDrawer = drawer; }
    CDrawC* Drawer() const { return m_pDrawer; }

private:
    CDrawC* m_pDrawer = nullptr;
};

} // namespace talvoro
