/*
 * Edits the text of one grid cell in a line edit placed over it on the grid's viewport. The
 * constructor shows the field, takes the focus and replays the key that opened it. Ending keys
 * pass through EndWithKey, which records the key and its modifiers for the grid, while a focus
 * loss goes straight to EndEdit. EndEdit runs its work once, hands over the text and schedules the
 * deletion of the editor.
 */
#include "controls/ui/InPlaceEdit.h"

#include "controls/GridCell.h"
#include "controls/GridController.h"
#include "controls/ui/GridCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace talvoro {

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, const QRect& rect, unsigned style, unsigned id, int row, int col,
                           const QString& initText, unsigned firstKey)
    : QLineEdit(grid->viewport()), m_pGrid(grid), m_sInitText(initText), m_nRow(row), m_nColumn(col),
      m_bExitOnArrows(firstKey != VK_LBUTTON)
{
    setObjectName(QStringLiteral("id%1").arg(id));
    setGeometry(rect);
    setFont(grid->ToQFont(grid->GetFont()));
    setFrame(true);
    setAcceptDrops(false);
    if (style & ES_NUMBER)
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    setText(initText);
    show();
    setFocus(Qt::OtherFocusReason);

    const bool replay = !(firstKey == VK_LBUTTON || firstKey == VK_RETURN || firstKey == VK_TAB ||
                          firstKey == VK_SPACE || (firstKey >= VK_PRIOR && firstKey <= VK_DOWN));
    // The selection decides what the replayed key does. On "abc", a typed x replaces the selected
    // text and leaves "x", while Backspace finds the caret at the end and leaves "ab".
    if (firstKey == VK_LBUTTON || firstKey == VK_RETURN || firstKey == VK_BACK)
        end(false);
    else
        selectAll();
    if (replay)
        ReplayKey(firstKey);
}

void CInPlaceEdit::ReplayKey(unsigned key)
{
    if (key == VK_BACK) {
        // Posted, so the key is handled from the event loop after the constructor has returned.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier));
        return;
    }
    if (key < 32 || key == 127)
        return;
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&key), 1);
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, text));
}

bool CInPlaceEdit::event(QEvent* e)
{
    // Tab and Backtab reach keyPressEvent instead of moving the focus.
    if (e->type() == QEvent::KeyPress) {
        // QWidget::event would use these keys for focus changes before keyPressEvent saw them.
        // Backtab is reported as VK_TAB with Shift added, so the grid has one key to test.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            EndWithKey(VK_TAB, k->modifiers() | (k->key() == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier));
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();   // no window shortcut while editing
        return true;
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up:
    case Qt::Key_Down:
        // In an editor opened by a mouse click these keys move the caret, and they end the edit
        // only together with Ctrl.
        if (m_bExitOnArrows || ctrl) {
            static const std::pair<int, unsigned> keys[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}};
            for (auto [qt, vk] : keys)
                if (qt == e->key())
                    EndWithKey(vk, e->modifiers());
            return;
        }
        break;
    case Qt::Key_Return: case Qt::Key_Enter:
        EndWithKey(VK_RETURN, e->modifiers());
        return;
    case Qt::Key_Escape:
        // Restored before ending, because EndEdit reports whatever the field holds at that moment.
        setText(m_sInitText);
        EndWithKey(VK_ESCAPE, e->modifiers());
        return;
    default:
        if (e->modifiers() & Qt::AltModifier)
            return;   // no menu access keys while editing
        break;
    }
    QLineEdit::keyPressEvent(e);
    if (!e->text().isEmpty())
        Widen();
}

void CInPlaceEdit::Widen()
{
    const int textWidth = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (textWidth <= width() || !parentWidget())
        return;
    // Grows to the right only, up to the parent's edge. At x 50 and width 80, a text 120 wide in a
    // parent 150 wide gives right = min(170, 150), so the width becomes 100.
    const int right = std::min(x() + textWidth, parentWidget()->width());
    if (right > x() + width())
        setGeometry(x(), y(), right - x(), height());
}

void CInPlaceEdit::EndWithKey(unsigned key, Qt::KeyboardModifiers modifiers)
{
    m_nLastChar = key;
    m_LastModifiers = modifiers;
    EndEdit();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The field's own context menu takes the focus as a popup, which must not end the edit.
    if (e->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    if (m_bEnding)
        return;
    // Set before the focus moves: setFocus below triggers focusOutEvent, which calls EndEdit
    // again.
    m_bEnding = true;
    const QString value = text();
    if (m_pGrid && hasFocus())
        m_pGrid->setFocus(Qt::OtherFocusReason);
    hide();
    // Deferred, because the call may come from one of this object's own event handlers, which
    // still has to return.
    deleteLater();
    if (m_pGrid)
        m_pGrid->OnEditorEnded(this, value, m_nLastChar, m_LastModifiers);
}

} // namespace talvoro
