/*
 * Puts up the abort window of a countdown and tells the countdown whether Abort was pressed.
 * Create locks the owner window and DestroyWindow frees it again. In between, a click is delivered
 * only while messages run, sets m_bAbort, and is reported by the next PumpAndTestAbort.
 */
#include "scanning/ui/AttivaSkeds.h"

#include "controls/ui/ControlId.h"
#include "core/ui/OperationGate.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "core/ui/WaitWithMessages.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace talvoro {

CAttivaSkeds::CAttivaSkeds(QWidget* parent) : CMyFontDialog(IDD), m_pParent(parent)
{
    setWindowTitle(QStringLiteral("Talvoro - ATTENTION"));
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_pText = new QLabel;
    SetControlId(m_pText, IDC_TEXT);
    m_pText->setAlignment(Qt::AlignCenter);
    auto* abort = MakeIdButton("Abort", 2);
    connect(abort, &QPushButton::clicked, this, &CAttivaSkeds::OnAbort);
    // Abort acts at once, whatever runs.
    SetActsAtOnce(this);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_pText, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(abort, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
}

CAttivaSkeds::~CAttivaSkeds()
{
    // Covers a window deleted without Destroy, which would otherwise leave the owner locked.
    if (m_bCreated)
        DestroyWindow();
}

bool CAttivaSkeds::OnInitDialog()
{
    if (theApp)
        TranslateDialog(this, theApp->m_languageTable);
    return true;
}

bool CAttivaSkeds::Create()
{
    if (!m_ownerLock.CreateAbove(*this, IDD, m_pParent ? m_pParent->window() : nullptr))
        return false;
    m_bCreated = true;
    return true;
}

void CAttivaSkeds::ReEnableOwner()
{
    m_ownerLock.Release();
}

void CAttivaSkeds::DestroyWindow()
{
    // The owner is released before this window hides, because a disabled window cannot take the
    // activation back.
    ReEnableOwner();
    m_bCreated = false;
    hide();
}

void CAttivaSkeds::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window up until the countdown has seen the flag and calls
    // Destroy.
    e->ignore();
    OnAbort();
}

void CAttivaSkeds::SetText(const std::string& text)
{
    m_pText->setText(DecodeText(text));
}

QString CAttivaSkeds::Text() const
{
    return m_pText->text();
}

void CAttivaSkeds::Beep()
{
    QApplication::beep();
}

bool CAttivaSkeds::PumpAndTestAbort()
{
    PumpMessages(this);
    const bool abort = m_bAbort;
    // Cleared once read, so one press is reported once.
    m_bAbort = false;
    return abort;
}

bool CAttivaSkeds::Wait(unsigned ms)
{
    return WaitWithMessages(ms);
}

} // namespace talvoro
