#pragma once
// The editor a grid cell opens over itself. It ends on Tab, Enter, Escape
// (which restores the text first), on the arrow and paging keys when the edit
// began by typing, and when it loses the focus; then it reports the text and
// the key that ended it to the grid and deletes itself.

#include <QLineEdit>
#include <QPointer>

namespace talvoro {

class CGridCtrl;

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    CInPlaceEdit(CGridCtrl* grid, const QRect& rect, unsigned style, unsigned id, int row, int col,
                 const QString& initText, unsigned firstKey);

    void EndEdit();
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    unsigned GetLastKey() const { return m_nLastChar; }
    // A character typed while the editor is already open.
    void ReplayKey(unsigned key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void EndWithKey(unsigned key, Qt::KeyboardModifiers modifiers);
    void Widen();

    QPointer<CGridCtrl> m_pGrid;
    QString m_sInitText;
    int m_nRow;
    int m_nColumn;
    unsigned m_nLastChar = 0;
    Qt::KeyboardModifiers m_LastModifiers;
    bool m_bExitOnArrows;
    bool m_bEnding = false;
};

} // namespace talvoro
