/*
 * Runs dialogs in a font given by SetDialogFont or taken from an owner. DoModal and Create both
 * apply the font, then call OnInitDialog, then show the window, so OnInitDialog already works with
 * the final font. Unless overridden, OnOK and OnCancel go through EndDialog to done, which flags
 * the window as ending while it closes.
 */
#include "core/ui/MyFontDialog.h"

#include "core/ui/TalvoroApp.h"
#include "platform/Prompter.h"
#include "platform/qt/EndingItsRun.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace talvoro {

int PointsFromPixelHeight(int height, int dpiY)
{
    if (dpiY <= 0)
        return 0;
    // A height of -13 at 96 gives 9.75, rounded to 10; a positive height gives negative points,
    // which GetFontSize and ApplyFont treat as no size.
    return static_cast<int>(std::lround(-static_cast<double>(height) * 72.0 / dpiY));
}

CMyFontDialog::CMyFontDialog(unsigned templateId, QWidget* parent) : QDialog(parent), m_nIDTemplate(templateId)
{
    setObjectName(QString("id%1").arg(templateId));
    setProperty(kEndingItsRunProperty, false);
}

CMyFontDialog::CMyFontDialog() : QDialog(nullptr)
{
    setProperty(kEndingItsRunProperty, false);
}

bool CMyFontDialog::SetDialogFont(const std::string& face, int size)
{
    if (face.empty() || size < 1)
        return false;
    m_strFaceName = face;
    m_nPointSize = size;
    return true;
}

int CMyFontDialog::DoModalWithFont(const std::string& face, int size)
{
    SetDialogFont(face, size);
    return DoModal();
}

QWidget* CMyFontDialog::SafeOwner() const
{
    if (m_pOwner)
        return m_pOwner->window();
    if (parentWidget())
        return parentWidget()->window();
    if (theApp && theApp->GetMainWindowWidget())
        return theApp->GetMainWindowWidget();
    QWidget* active = QApplication::activeWindow();
    // The dialog must not count as its own owner, or it would copy the font it already has.
    return active == this ? nullptr : active;
}

bool CMyFontDialog::GetOwnerFont()
{
    QWidget* owner = SafeOwner();
    if (!owner)
        return false;
    const QFont font = owner->font();
    m_strFaceName = EncodeText(font.family());
    // pointSize is -1 for a font set in pixels; 12 pixels are then passed as -12, which at 96 dpi
    // gives 9.
    m_nPointSize = font.pointSize() > 0 ? font.pointSize()
                                        : PointsFromPixelHeight(-font.pixelSize(), owner->logicalDpiY());
    return true;
}

std::string CMyFontDialog::GetFontName() const
{
    if (m_strFaceName.size() >= 2)
        return m_strFaceName;
    return EncodeText(font().family());
}

int CMyFontDialog::GetFontSize()
{
    if (m_nPointSize > 0)
        return m_nPointSize;
    if (!GetOwnerFont() || m_nPointSize <= 0)
        return 8;
    return m_nPointSize;
}

void CMyFontDialog::ApplyFont()
{
    if (m_nPointSize <= 0)
        GetOwnerFont();
    if (m_nPointSize > 0) {
        QFont f(DecodeText(m_strFaceName));
        f.setPointSize(m_nPointSize);
        setFont(f);
    }
}

int CMyFontDialog::DoModal()
{
    ApplyFont();
    // Cleared first, so that a result other than 0 after OnInitDialog means the dialog was ended
    // in there; if OnInitDialog also returns false, the dialog is not shown.
    setResult(0);
    if (!OnInitDialog() && result() != 0)
        return result();
    return exec();
}

bool CMyFontDialog::Create(unsigned templateId, QWidget* parent)
{
    if (templateId != 0)
        m_nIDTemplate = templateId;
    // Qt::Dialog keeps it a separate window instead of a child inside parent; setParent hides the
    // widget, so show must come later.
    if (parent != parentWidget())
        setParent(parent, windowFlags() | Qt::Dialog);
    ApplyFont();
    OnInitDialog();
    show();
    return true;
}

void CMyFontDialog::EndDialog(int result)
{
    done(result);
}

void CMyFontDialog::done(int result)
{
    // A nested call finds the flag set and leaves it, so IsEndingItsRun stays true until the
    // outermost call is through.
    const bool outer = !m_bEnding;
    m_bEnding = true;
    EndItsRun(*this, [&] { QDialog::done(result); });
    if (outer)
        m_bEnding = false;
}

void CMyFontDialog::OnOK()
{
    EndDialog(IDOK);
}

void CMyFontDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CMyFontDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && theApp) {
        theApp->HtmlHelp(GetHelpContextId());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace talvoro
