/*
 * Keeps a progress window responsive during a long operation. The operation calls SetPos and
 * PollCancel, which first run the pending events, so a click on Abort is delivered and recorded in
 * m_bCancel. The window never stops the work itself: the caller must poll and act. Create disables
 * the owner window, and DestroyWindow enables it again.
 */
#include "controls/ui/ProgressDlg.h"

#include "controls/ui/ControlId.h"
#include "core/ui/OperationGate.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "core/ui/WaitWithMessages.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace talvoro {

CProgressDlg::CProgressDlg(unsigned captionId)
    : CMyFontDialog(IDD, nullptr),
      m_pBar(new QProgressBar(this)),
      m_pStatus(new QLabel(this)),
      m_pAbort(new QPushButton(QStringLiteral("Abort"), this))
{
    (void)captionId;
    SetControlId(m_pAbort, IDCANCEL);
    SetControlId(m_pBar, 1003);
    SetControlId(m_pStatus, 1004);
    m_pBar->setTextVisible(false);
    // Keeps Enter from pressing Abort by way of the dialog's default button.
    m_pAbort->setAutoDefault(false);
    m_pAbort->setDefault(false);
    connect(m_pAbort, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Abort acts at once, inside the waits of the operation it follows.
    SetActsAtOnce(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pAbort, 0, Qt::AlignHCenter);
    setWindowTitle(QStringLiteral("Progress"));
    setMinimumWidth(300);
}

CProgressDlg::~CProgressDlg()
{
    // Without this the owner would stay disabled after the progress object is gone.
    if (m_bCreated)
        DestroyWindow();
}

bool CProgressDlg::Create(QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    if (!owner && theApp)
        owner = theApp->GetMainWindowWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    // This window may itself be the active one; as its own owner it would be disabled.
    if (owner == this)
        owner = nullptr;
    if (!m_ownerLock.CreateAbove(*this, IDD, owner))
        return false;
    m_bCreated = true;
    return true;
}

bool CProgressDlg::OnInitDialog()
{
    if (theApp)
        TranslateDialog(this, theApp->m_languageTable);
    m_pBar->setRange(m_nLower, m_nUpper);
    m_pBar->setValue(m_nLower);
    return true;
}

void CProgressDlg::SetCaption(const std::string& caption)
{
    setWindowTitle(DecodeText(caption));
}

void CProgressDlg::SetRange(int lower, int upper, const std::string& text)
{
    m_nLower = lower;
    m_nUpper = upper;
    m_strText = text;
    m_pBar->setRange(lower, upper);
}

void CProgressDlg::SetStep(int step)
{
    m_nStep = step;
}

QString CProgressDlg::StatusLine() const
{
    return m_pStatus->text();
}

// Despite the name, shows the position as given, not a percentage. Text "Copying" and position 5
// give "Copying : 5"; with the position switched off only the text remains, and with no text
// either the line is empty.
void CProgressDlg::UpdatePercent(int pos)
{
    const QString text = DecodeText(m_strText);
    QString line;
    if (!text.isEmpty())
        line = m_bShowPosition ? QStringLiteral("%1 : %2").arg(text).arg(pos) : text;
    else if (m_bShowPosition)
        line = QString::number(pos);
    if (line != m_pStatus->text())
        m_pStatus->setText(line);
}

// Returns the bar's former value. With a range of 0 to 100, position 120 fills the bar to 100
// while the status line shows 120.
int CProgressDlg::SetPos(int pos)
{
    PumpMessages(this);
    const int previous = m_pBar->value();
    // The bar takes a position outside its range as the nearest end.
    m_pBar->setValue(std::clamp(pos, m_pBar->minimum(), m_pBar->maximum()));
    UpdatePercent(pos);
    return previous;
}

bool CProgressDlg::PollCancel()
{
    PumpMessages(this);
    // Reading consumes the request: the next call returns false unless Abort was pressed again, so
    // a caller must not drop a true result.
    const bool cancelled = m_bCancel;
    m_bCancel = false;
    return cancelled;
}

void CProgressDlg::HideCancelButton()
{
    m_pAbort->hide();
    // Esc and the close box also end in OnCancel, so hiding the button alone would not rule out a
    // cancel.
    m_bCancelAllowed = false;
}

void CProgressDlg::TogglePositionDisplay(bool)
{
    // Flips the state at each call; the status line follows at the next SetPos.
    m_bShowPosition = !m_bShowPosition;
}

void CProgressDlg::OnCancel()
{
    // Abort, Esc and the close box ask to stop; the window stays.
    if (m_bCancelAllowed)
        m_bCancel = true;
}

void CProgressDlg::closeEvent(QCloseEvent* e)
{
    e->ignore();
    OnCancel();
}

void CProgressDlg::DestroyWindow()
{
    // The owner is enabled before this window hides, so that it can take the activation back; a
    // disabled window cannot.
    m_ownerLock.Release();
    m_bCreated = false;
    hide();
}

} // namespace talvoro
