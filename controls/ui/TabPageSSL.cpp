#include "controls/ui/TabPageSSL.h"

#include <QKeyEvent>

namespace talvoro {

CTabPageSSL::CTabPageSSL(unsigned templateId, QWidget* parent) : CMyFontDialog(templateId, parent)
{
    setWindowFlags(Qt::Widget);
}

void CTabPageSSL::keyPressEvent(QKeyEvent* e)
{
    // Enter and Esc stop at the page: they press no button of it (a focused
    // button takes Enter itself) and never reach the window around it.
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        e->accept();
        return;
    }
    CMyFontDialog::keyPressEvent(e);
}

} // namespace talvoro
