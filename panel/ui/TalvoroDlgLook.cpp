// The main window's look and the windows around it.

#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/MySliderControl.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/ui/TalvoroApp.h"
#include "link/ui/TxRx.h"
#include "panel/ListFiles.h"
#include "panel/WindowPlacement.h"
#include "panel/ui/BandStacking.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/ManualInput.h"
#include "panel/ui/SaveWindowRect.h"
#include "panel/ui/SceltaVFO.h"
#include "panel/ui/TalvoroDlgIds.h"
#include "panel/ui/TalvoroMini.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QWindowStateChangeEvent>

#include <fmt/format.h>

namespace talvoro {

namespace {

constexpr int kHandCursor = 207;

Rect FrameRect(const QWidget* w)
{
    const QRect r = w->frameGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Topmost or not; the window keeps its place and, when shown, stays shown.
void SetStaysOnTop(QWidget* w, bool onTop)
{
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = w->isVisible();
    const QPoint pos = w->pos();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    w->move(pos);
    if (visible)
        w->show();
}

void ShowWithoutActivating(QWidget* w)
{
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
}

// The size a window's frame will have; the native window is made first so
// that the frame is known.
QSize FrameSize(QWidget* w)
{
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    (void)w->winId();
    return w->frameGeometry().size();
}

// A window of the size given at p, kept on the screen's available area.
Rect OnScreen(Point p, QSize size)
{
    const Rect r{p.x, p.y, p.x + size.width(), p.y + size.height()};
    return KeepWithin(r, AvailableArea(r));
}

// The PTT, recorder or custom-key window once it is initialised, else null.
QWidget* SatelliteWidget(SatelliteWindow which, const SatelliteWindows& satellites)
{
    switch (which) {
    case SatelliteWindow::Ptt:
        return pTxRx && pTxRx->m_bInitialised ? pTxRx : nullptr;
    case SatelliteWindow::Recorder:
        return satellites.Recorder();
    case SatelliteWindow::CustomKey:
        break;
    }
    return pCustomKey && pCustomKey->m_bInitialized ? pCustomKey : nullptr;
}

constexpr SatelliteWindow kSatellites[] = {SatelliteWindow::Ptt, SatelliteWindow::Recorder,
                                           SatelliteWindow::CustomKey};

// A memory window: hidden, shown where it is, or shown the first time at its
// stored rectangle.
void ShowMemoryWindow(SatelliteWindows::MemoryWindow memory, const CProfile& profile, const char* section,
                      std::uint8_t& placed, int show)
{
    QWidget* w = memory.window;
    QPushButton* toggle = memory.pageSwitch;
    if (toggle)
        toggle->setChecked(show != 0);
    if (!w)
        return;
    if (show != 1) {
        w->hide();
        return;
    }
    if (!placed) {
        const Rect r = ReadWindowRect(profile, section);
        if (IsRectStored(r))
            RestoreWindowRect(*w, KeepWithin(r, AvailableArea(r)), true);
        placed = 1;
    }
    w->show();
}

} // namespace

void CTalvoroDlg::ConnectLook()
{
    connect(m_editFrequency, &CNumEdit::mouseNotify, this, [this](int, int message) {
        if (message == WM_RBUTTONUP)
            EnterFrequency("");
    });
    for (CZipSliderCtl* s : {m_sliderBand, m_sliderGeneral})
        connect(s, &CZipSliderCtl::mouseNotify, this, [this, s](int, int message) { OnSliderMouse(s, message); });
    connect(static_cast<QPushButton*>(Control(IDC_MINI)), &QPushButton::clicked, this, &CTalvoroDlg::OnMiniButton);
}

// Theme -------------------------------------------------------------------------

void CTalvoroDlg::ApplyTheme()
{
    m_theme = MakePanelTheme(m_state.m_clrBackground, m_state.m_clrText, m_state.m_clrCheckOn);
    const PanelTheme& t = m_theme;
    // The background is painted, not set in the palette: a palette change
    // would reach every control of the tab pages too. The tab control paints
    // its pages in the system's colours.
    m_tabCtrl->setAutoFillBackground(true);
    if (!m_state.m_bInitialising)
        update();

    // The window's own controls, by class; the tab pages keep their look.
    for (const auto& [id, w] : m_controls) {
        if (auto* b = qobject_cast<CMyBtnST*>(w)) {
            b->SetBtnCursor(kHandCursor);
            b->SetFlat(false);
            for (int i : {ButtonLook::BTNST_COLOR_BK_IN, ButtonLook::BTNST_COLOR_BK_OUT, ButtonLook::BTNST_COLOR_BK_FOCUS})
                b->SetColor(i, t.m_clrBackLight);
            b->SetColor(ButtonLook::BTNST_COLOR_FG_IN, t.m_clrTextLight);
            b->SetColor(ButtonLook::BTNST_COLOR_FG_OUT, t.m_clrText);
            b->SetColor(ButtonLook::BTNST_COLOR_FG_FOCUS, t.m_clrText);
            b->SetStateColors(t.m_clrCheckOn, t.m_clrText);
            b->SetState(b->GetState());
        } else if (auto* s = qobject_cast<CColorStaticST*>(w)) {
            s->SetBkColor(t.m_clrBack);
            s->SetTextColor(t.m_clrText);
        } else if (auto* n = qobject_cast<CNumEdit*>(w)) {
            n->SetBackColor(t.m_clrBack);
            n->SetTextColor(id == IDC_FREQUENCY ? t.m_clrTextLight : t.m_clrText);
        } else if (auto* e = qobject_cast<CGCColorEdit*>(w)) {
            e->SetBackColor(t.m_clrBack);
            e->SetTextColor(t.m_clrText);
        } else if (auto* m = qobject_cast<CPeakMeterCtrl*>(w)) {
            m->SetBackgroundColor(t.m_clrBackLight);
        } else if (auto* slider = qobject_cast<CMySliderControl*>(w)) {
            slider->SetThumbColors(t.m_clrTextDark, t.m_clrTextLight);
            slider->ResetBackground();
            slider->SetHandCursor();
            slider->EnableMouseNotify();
        } else if (auto* image = qobject_cast<CButtonST*>(w)) {
            image->SetBitmapResources(220, 0, 219);
            image->SetDrawBorder(false);
            image->SetBtnCursor(kHandCursor);
            image->SetAlign(ButtonLook::ST_ALIGN_VERT);
        }
    }
}

void CTalvoroDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ToQColor(m_theme.m_clrBack));   // only what is repainted
    CMyFontDialog::paintEvent(event);
}

// Memory windows -------------------------------------------------------------------

void CTalvoroDlg::ShowPcMemories(int show)
{
    ShowMemoryWindow(m_services.PcMemories(), m_app.m_profile, "Memorie", m_state.m_bPcMemPlaced, show);
}

void CTalvoroDlg::ShowRadioMemories(int show)
{
    ShowMemoryWindow(m_services.RadioMemories(), m_app.m_profile, "MemorieRadio", m_state.m_bRadioMemPlaced, show);
}

// PTT, recorder and custom-key windows ------------------------------------------------

namespace {

// Shows the window at its place, or hides it, as the panel state says.
void PlaceSatellite(QWidget* w, SatelliteWindow which, const CPanelState& state, const CProfile& profile,
                    const QWidget* main)
{
    const SatelliteRule rule = SatelliteRuleFor(which, state);
    if (!rule.shown) {
        w->hide();
        return;
    }
    SetStaysOnTop(w, rule.onTop);
    const QSize own = FrameSize(w);
    const Point p =
        SatellitePosition(which, ReadWindowRect(profile, rule.section), FrameRect(main), own.width(), own.height());
    RestoreWindowRect(*w, OnScreen(p, own), false);
    ShowWithoutActivating(w);
}

} // namespace

void CTalvoroDlg::PlacePttWindow()
{
    QWidget* w = SatelliteWidget(SatelliteWindow::Ptt, m_services);
    if (!w)
        return;
    PlaceSatellite(w, SatelliteWindow::Ptt, m_state, m_app.m_profile, this);
    pTxRx->ShowPttKey();
}

void CTalvoroDlg::PlaceRecorderWindow()
{
    QWidget* w = SatelliteWidget(SatelliteWindow::Recorder, m_services);
    if (!w)
        return;
    PlaceSatellite(w, SatelliteWindow::Recorder, m_state, m_app.m_profile, this);
    m_services.LoadRecorderSettings();
}

void CTalvoroDlg::PlaceCustomKeyWindow()
{
    QWidget* w = SatelliteWidget(SatelliteWindow::CustomKey, m_services);
    if (!w)
        return;
    PlaceSatellite(w, SatelliteWindow::CustomKey, m_state, m_app.m_profile, this);
    pCustomKey->LoadKeys();
}

// Activation, minimise and restore --------------------------------------------------

bool CTalvoroDlg::event(QEvent* e)
{
    // Qt does not say why the window became active: an activation while a
    // mouse button is held is taken as a click, which places nothing.
    if (e->type() == QEvent::WindowActivate && !isMinimized() && QGuiApplication::mouseButtons() == Qt::NoButton)
        PlaceSatellites();
    return CMyFontDialog::event(e);
}

void CTalvoroDlg::PlaceSatellites()
{
    PlacePttWindow();
    if (m_state.m_nAudioRecorder != 0)
        PlaceRecorderWindow();
    PlaceCustomKeyWindow();
}

void CTalvoroDlg::changeEvent(QEvent* e)
{
    CMyFontDialog::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    if (isMinimized()) {
        for (SatelliteWindow which : kSatellites)
            if (QWidget* w = SatelliteWidget(which, m_services); w && !StaysWhenMinimised(which, m_app.m_ini))
                w->hide();
    } else if (change->oldState().testFlag(Qt::WindowMinimized) && !isMaximized()) {
        // Back from the task bar: the windows the panel shows come back.
        for (SatelliteWindow which : kSatellites)
            if (QWidget* w = SatelliteWidget(which, m_services); w && SatelliteRuleFor(which, m_state).shown)
                ShowWithoutActivating(w);
    }
}

// Mini panel ------------------------------------------------------------------------

void CTalvoroDlg::OnMiniButton()
{
    if (!pTalvoroMini || !pTalvoroMini->m_bInitialized)
        return;
    pTalvoroMini->setWindowTitle(windowTitle());
    SetStaysOnTop(pTalvoroMini, m_app.m_ini.GetInt("CurrentSet", "MiniOnTop", 0) == 1);
    const Point p = MiniPanelPosition(ReadWindowRect(m_app.m_profile, "Mini"), FrameRect(this));
    ShowPcMemories(0);
    HideForMiniPanel();
    RestoreWindowRect(*pTalvoroMini, OnScreen(p, FrameSize(pTalvoroMini)), false);
    pTalvoroMini->show();
}

void CTalvoroDlg::HideForMiniPanel()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_services.Recorder(), pTxRx})
        if (w)
            w->hide();
    // QDialog's own hiding would end the window's modal run.
    QWidget::setVisible(false);
    m_state.m_bMiniMode = 1;
}

void CTalvoroDlg::done(int result)
{
    // QDialog leaves its modal run only when it hides the window itself: a
    // window hidden for the mini panel is shown first, off the screen.
    if (isHidden()) {
        setAttribute(Qt::WA_DontShowOnScreen, true);
        show();
    }
    CMyFontDialog::done(result);
    setAttribute(Qt::WA_DontShowOnScreen, false);
}

void CTalvoroDlg::ShowFromMiniPanel()
{
    m_state.m_bMiniMode = 0;
    show();
    PlaceRecorderWindow();
    PlacePttWindow();
    PlaceCustomKeyWindow();
}

// Manual entry and the sliders ------------------------------------------------------

void CTalvoroDlg::EnterFrequency(const char* unit)
{
    CManualInput dlg(this);
    dlg.m_pTable = &m_app.m_languageTable;
    dlg.m_dValue = static_cast<double>(m_state.GetFrequency());
    dlg.m_strLower = fmt::format("{}{}", m_state.m_nLowerLimit, unit);
    dlg.m_strUpper = fmt::format("{}{}", m_state.m_nUpperLimit, unit);
    if (dlg.DoModal() != IDOK)
        return;
    // Whole hertz within the radio's limits, or nothing.
    const double hz = dlg.m_dResult;
    if (!(hz >= m_state.m_nLowerLimit && hz <= m_state.m_nUpperLimit))
        return;
    m_state.ShowFrequency(static_cast<std::int64_t>(hz));
    ApplyFrequency();
}

void CTalvoroDlg::OnSliderMouse(CZipSliderCtl* slider, int message)
{
    if (message == WM_LBUTTONUP) {
        m_state.ShowFrequency(slider->value());
        ApplyFrequency();
        // A lost link keeps the frequency: the thumb goes back to it.
        if (m_state.LinkLost())
            ShowScaleSlider();
    } else if (message == WM_RBUTTONUP) {
        EnterFrequency(" Hz");
    }
}

// Questions, layout, files -------------------------------------------------------------

int CTalvoroDlg::AskVfo()
{
    CSceltaVFO dlg(this);
    dlg.m_pTable = &m_app.m_languageTable;
    if (dlg.DoModal() != IDOK)
        return -1;
    return dlg.m_nChoice;
}

int CTalvoroDlg::AskBandStacking()
{
    CBandStacking dlg(this);
    dlg.m_pTable = &m_app.m_languageTable;
    dlg.DoModal();
    return dlg.m_nChoice;
}

void CTalvoroDlg::Beep() { QApplication::beep(); }

void CTalvoroDlg::SetCompactLayout(bool compact)
{
    if (!m_panelExtension->isVisibleTo(this) == compact)
        return;
    const bool sized = testAttribute(Qt::WA_Resized);
    if (compact)
        m_nCompactWidthTaken = CompactWidthLoss(sized ? m_panelExtension->width() : m_panelExtension->sizeHint().width());
    m_panelExtension->setVisible(!compact);
    // A window never sized yet takes its size from the layout when it shows.
    if (!sized)
        return;
    layout()->activate();
    // The other rows may keep the window wider: widening gives back what
    // narrowing took.
    const QRect r = geometry();
    setGeometry(r.x(), r.y(), r.width() + (compact ? -m_nCompactWidthTaken : m_nCompactWidthTaken), r.height());
    if (compact)
        m_nCompactWidthTaken = r.width() - width();
}

int CTalvoroDlg::ListFiles(const std::string& pattern)
{
    return talvoro::ListFiles(pattern, m_arrFileNames);
}

} // namespace talvoro
