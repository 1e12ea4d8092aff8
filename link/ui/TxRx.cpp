/*
 * Runs the PTT window: transmit and tune buttons, transmit time counters and the PTT set-up.
 * Clicks go to m_switch, which was given this window as its host and reaches the buttons, driver,
 * link and timer through the host methods near the end. The link is optional, so calls through it
 * are guarded and have a fallback. A tune also holds m_tuneWait and runs a watch timer until its
 * button is up again. The counted total is loaded once at the first initialisation, and saved when
 * the window hides and when it is destroyed.
 */
#include "link/ui/TxRx.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/OperationGate.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "link/DriverApi.h"
#include "link/PttLink.h"
#include "link/ui/PTTSet.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/TextCodec.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace talvoro {

CTxRx* pTxRx = nullptr;

namespace {

constexpr int kBitmapTuneOn = 220;
constexpr int kBitmapTuneRest = 219;
// How often a running tune looks for a close that ends it.
constexpr int kTuneCloseWatchMs = 20;
constexpr int kCursorHand = 207;

// Returns a reference, so the last resort is a static table that outlives the call. It is used
// only when neither a table nor an application is there.
const CLanguageTable& LanguageOf(const CLanguageTable* language)
{
    static const CLanguageTable english;
    return language ? *language : theApp ? theApp->m_languageTable : english;
}

Prompter& PrompterOf(Prompter* prompter)
{
    static QtPrompter fallback;
    return prompter ? *prompter : theApp ? theApp->GetPrompter() : fallback;
}

CButtonST* NewImageButton(QWidget* parent, int id, const char* text, int active, int rest)
{
    auto* button = new CButtonST(parent);
    SetControlId(button, id);
    button->setText(QString::fromLatin1(text));
    button->setCheckable(true);
    button->SetBitmapResources(active, 0, rest);
    button->SetDrawBorder(false);
    button->SetBtnCursor(kCursorHand);
    return button;
}

QLineEdit* NewTimeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// Null arguments are replaced by the application's objects here, once. Without an application the
// ini file and profile stay null, which is why later uses test them.
CTxRx::CTxRx(CIni* ini, CProfile* profile, const CLanguageTable* language, Prompter* prompter)
    : CMyFontDialog(IDD),
      m_pIni(ini ? ini : theApp ? &theApp->m_ini : nullptr),
      m_pProfile(profile ? profile : theApp ? &theApp->m_profile : nullptr),
      m_language(LanguageOf(language)),
      m_prompter(PrompterOf(prompter)),
      m_driver(DriverApi::Instance()),
      m_switch(*this, m_language, m_prompter),
      m_btnTx(NewImageButton(this, IDC_TX, "", CTxTime::kBitmapTxOn, CTxTime::kBitmapTxRest)),
      m_btnTune(NewImageButton(this, IDC_TUNE, "Tune", kBitmapTuneOn, kBitmapTuneRest)),
      m_btnReset(new QPushButton(QStringLiteral("Reset"), this)),
      m_btnSetup(new QPushButton(QStringLiteral("Setup"), this)),
      m_editPartial(NewTimeEdit(this, IDC_PARTIAL)),
      m_editTotal(NewTimeEdit(this, IDC_TOTAL)),
      m_editPttKey(NewTimeEdit(this, IDC_PTT_KEY)),
      m_switchTimer(new QTimer(this)),
      m_tuneCloseWatch(new QTimer(this))
{
    m_tuneCloseWatch->setInterval(kTuneCloseWatchMs);
    connect(m_tuneCloseWatch, &QTimer::timeout, this, &CTxRx::WatchTuneClose);
    // One shot per StartTimer call; m_switch asks for another when it needs one.
    m_switchTimer->setSingleShot(true);
    m_switchTimer->setTimerType(Qt::PreciseTimer);
    connect(m_switchTimer, &QTimer::timeout, this, [this] { m_switch.OnTimer(); });
    setWindowTitle(QStringLiteral("Talvoro - PTT"));
    SetControlId(m_btnReset, IDC_RESET);
    SetControlId(m_btnSetup, IDC_SETUP);
    m_btnTx->SizeToContent();
    m_btnTx->SetTooltipTextById();
    m_btnTune->SetAlign(1);
    m_editPttKey->setAlignment(Qt::AlignCenter);

    auto* times = new QGroupBox(QStringLiteral("Tx Time"), this);
    auto* grid = new QGridLayout(times);
    grid->addWidget(new QLabel(QStringLiteral("Partial "), times), 0, 0);
    grid->addWidget(m_editPartial, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total "), times), 1, 0);
    grid->addWidget(m_editTotal, 1, 1);
    grid->addWidget(m_btnReset, 0, 2, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnTx);
    buttons->addWidget(m_btnTune);
    buttons->addWidget(m_btnSetup);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(times);
    layout->addWidget(m_editPttKey);

    // The click has toggled the check buttons before these run.
    connect(m_btnTx, &QPushButton::clicked, this, [this] { OnTxButton(); });
    // The transmit switch acts at once, whatever operation runs.
    SetActsAtOnce(m_btnTx);
    connect(m_btnTune, &QPushButton::clicked, this, [this] { OnTune(); });
    connect(m_btnReset, &QPushButton::clicked, this, [this] { OnResetTimes(); });
    connect(m_btnSetup, &QPushButton::clicked, this, [this] { OnPttSetup(); });
}

CTxRx::~CTxRx()
{
    // Without the initialisation the stored total was never loaded, and saving would replace it
    // with a count that does not include it.
    if (m_bInitialised && m_pIni)
        m_time.SaveTotal(*m_pIni);
}

// Initialises the window as well, so it can run OnInitDialog more than once. The PTT key shown
// comes from the link, which must therefore be stored first.
void CTxRx::SetLink(PttLink* link)
{
    m_pLink = link;
    OnInitDialog();
}

bool CTxRx::OnInitDialog()
{
    TranslateDialog(this, m_language);
    m_toolTip.Create(this, &m_language);
    m_toolTip.AddToolId(m_btnTune, 1215);
    m_toolTip.AddToolId(m_btnReset, 151);
    m_toolTip.AddToolId(m_btnSetup, 1241);
    m_toolTip.AddToolId(m_editPartial, 148);
    m_toolTip.AddToolId(m_editTotal, 150);
    // Loaded once: a later initialisation must not undo the counted time.
    if (!m_bInitialised) {
        if (m_pIni)
            m_time.LoadTotal(*m_pIni);
        m_bInitialised = true;
    }
    ShowTxTime();
    ShowPttKey();
    return true;
}

void CTxRx::ShowTransmitting(bool tx)
{
    // A state reported before the initialisation is dropped.
    if (m_bInitialised)
        m_switch.SetFromRadio(tx);
}

bool CTxRx::IsTxButtonDown() const
{
    return m_btnTx->GetCheck() != 0;
}

void CTxRx::TickTxTime()
{
    m_time.TickTxTime();
    ShowTxTime();
}

void CTxRx::BlinkTxButton()
{
    // Replaces the active picture and passes the resting one unchanged.
    m_btnTx->SetBitmapResources(m_time.NextBlinkBitmap(), 0, CTxTime::kBitmapTxRest);
}

void CTxRx::ShowTxTime()
{
    m_editTotal->setText(QString::fromStdString(m_time.TotalText()));
    m_editPartial->setText(QString::fromStdString(m_time.PartialText()));
}

void CTxRx::ShowPttKey()
{
    m_editPttKey->setText(DecodeText(PttKeyText(m_language, m_pLink ? m_pLink->GetPttKey() : 0)));
}

void CTxRx::SaveSettings()
{
    if (m_pIni)
        m_time.SaveTotal(*m_pIni);
    // The total above is saved in any case, but the rectangle only from a normal, visible window,
    // as a minimised or maximised frame is not the size to restore.
    if (!m_pProfile || !isVisible() || isMinimized() || isMaximized())
        return;
    const QRect r = frameGeometry();
    m_pProfile->WriteProfileInt("TxRx", "Top", r.top());
    // QRect's bottom and right are the last pixels inside, so one is added to store the edge just
    // past them. A top of 100 and a height of 200 give bottom() 299 and a stored 300.
    m_pProfile->WriteProfileInt("TxRx", "Bottom", r.bottom() + 1);
    m_pProfile->WriteProfileInt("TxRx", "Left", r.left());
    m_pProfile->WriteProfileInt("TxRx", "Right", r.right() + 1);
}

void CTxRx::OnTxButton()
{
    m_switch.OnTxButton(m_btnTx->GetCheck() != 0);
}

void CTxRx::OnTune()
{
    const bool pressed = m_btnTune->GetCheck() != 0;
    if (pressed) {
        // Both are set up before the switch is called, so that a tune ended during that call finds
        // them and can release them.
        m_tuneWait = std::make_unique<CWaitingStretch>();
        m_tuneCloseWatch->start();
    }
    m_switch.OnTune(pressed);
    // The button is read again, not taken from pressed, because ShowTuneState may have released it
    // during the call. Cleaning up here avoids waiting for the next timer tick.
    if (!m_btnTune->GetCheck())
        WatchTuneClose();
    // A running tune ends at once; a new one takes its turn.
    SetActsAtOnce(m_btnTune, m_btnTune->GetCheck() != 0);
}

void CTxRx::EndTune()
{
    if (!m_btnTune->GetCheck())
        return;
    // Released before the switch is told, so if ending the tune leads back here through
    // ShowTuneState and WatchTuneClose, the test above returns at once.
    m_btnTune->SetCheck(0);
    m_switch.OnTune(false);
}

// Called every 20 ms while the watch runs, and directly when a tune has ended. An aborted wait
// first ends the tune; once the button is up, by whatever path, the watch and the waiting stretch
// are dropped. Calling it again after that changes nothing.
void CTxRx::WatchTuneClose()
{
    if (g_bWaitAborted)
        EndTune();
    if (!m_btnTune->GetCheck()) {
        m_tuneCloseWatch->stop();
        m_tuneWait.reset();
        SetActsAtOnce(m_btnTune, false);
    }
}

void CTxRx::OnResetTimes()
{
    m_time.OnResetTimes(m_language, m_prompter);
    ShowTxTime();
}

void CTxRx::OnPttSetup()
{
    // m_pSetup stays null, so the new values come back through the ini file, which is read again
    // after the run. After a cancel that reading just applies the stored values.
    CPTTSet dlg(this);
    dlg.SetServices(m_pIni, &m_language, &m_prompter);
    dlg.SetPortSource(m_pProfile, {});
    dlg.m_bDriverLink = GetPttRoute().m_bDriverLink;
    dlg.m_bFromPttWindow = true;
    dlg.DoModal();
    // Whatever the dialog returned: the next keying takes the new port and line.
    if (m_pLink && m_pIni)
        m_pLink->ApplyPttSettings(CPttSettings::Load(*m_pIni));
    ShowPttKey();
}

// TransmitHost -----------------------------------------------------------------

PttRoute CTxRx::GetPttRoute()
{
    // Without a link the route is a default-constructed one.
    return m_pLink ? m_pLink->GetPttRoute() : PttRoute{};
}

void CTxRx::DrvPTT(bool on)
{
    m_driver.DrvPTT(on);
}

void CTxRx::ShowTransmitState(bool on)
{
    m_btnTx->SetCheck(on ? 1 : 0);
    if (m_pLink)
        m_pLink->UpdateTransmitState(on);
}

// Unlike ShowTransmitState, this moves only the button and does not call the link.
void CTxRx::ShowRadioTransmitting(bool on)
{
    m_btnTx->SetCheck(on ? 1 : 0);
}

void CTxRx::ShowTuneState(bool down)
{
    m_btnTune->SetCheck(down ? 1 : 0);
    // While the tune is down its button acts at once, so a click can end it during a running
    // operation.
    SetActsAtOnce(m_btnTune, down);
    if (!down)
        WatchTuneClose();
}

int CTxRx::GetMode()
{
    // Command 2 reads the mode and command 3, below, sets it. Without a link the mode reads as -1.
    return m_pLink ? m_pLink->RemoteCommand(2, 0) : -1;
}

void CTxRx::SetMode(int mode)
{
    if (m_pLink)
        m_pLink->RemoteCommand(3, mode);
}

void CTxRx::StartTimer(int ms)
{
    // Starting a running QTimer restarts it, so at most one shot is pending and the latest delay
    // counts.
    m_switchTimer->start(ms);
}

void CTxRx::StopTimer()
{
    m_switchTimer->stop();
}

// Window -----------------------------------------------------------------------

void CTxRx::setVisible(bool visible)
{
    // Saved while still shown, so the rectangle is the one on screen.
    if (!visible && isVisible())
        SaveSettings();
    CMyFontDialog::setVisible(visible);
}

void CTxRx::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window. hide() goes through setVisible above, so the total and the
    // position are saved on this path too.
    hide();
    event->accept();
}

} // namespace talvoro
