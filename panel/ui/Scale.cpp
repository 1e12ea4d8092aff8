/*
 * Builds a tab page with three band set buttons and rows of a band button and a frequency slider,
 * and turns mouse actions on them into tuning. SelectBandSet loads a set into m_bands and the
 * sliders, and the handlers work from what it left there. Tuning and band changes go through the
 * main window's PanelCommands; without it they do nothing. OnInitDialog must run before the first
 * set is shown, which showEvent ensures.
 */
#include "panel/ui/Scale.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/BandPlan.h"
#include "panel/ManualFrequency.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "panel/ui/ManualInput.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include <fmt/format.h>

namespace talvoro {

CScale* pScale = nullptr;

namespace {

// Sets count from 1 and these arrays from 0, so set s uses entry s - 1; ids and tips must keep the
// same order.
constexpr int kSetIds[kBandSetCount] = {CScale::IDC_BANDS1, CScale::IDC_BANDS2, CScale::IDC_BANDS3};
constexpr unsigned kSetTips[kBandSetCount] = {1329, 1330, 1331};
constexpr unsigned kBandNameTip = 1332;
constexpr unsigned kScaleTip = 1354;
constexpr int kHandCursor = 207;
constexpr int kChannelBitmap = 285;

} // namespace

CScale::CScale() : CTabPageSSL(IDD)
{
    auto* sets = new QHBoxLayout;
    for (int s = 1; s <= kBandSetCount; ++s) {
        auto* b = new CButtonST(this);
        SetControlId(b, kSetIds[s - 1]);
        b->setText(QStringLiteral("Bands %1").arg(s));
        b->setCheckable(true);
        m_setButtons[static_cast<std::size_t>(s - 1)] = b;
        sets->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, s] { SelectBandSet(s); });
    }
    sets->addStretch();

    auto* grid = new QGridLayout;
    for (int k = 0; k < kBandScaleCount; ++k) {
        auto* name = new CButtonST(this);
        SetControlId(name, IDC_BAND_NAME + k);
        auto* scale = new CZipSliderCtl(Qt::Horizontal, this);
        // The id carries the row: OnScaleMouse subtracts IDC_SCALE to get k back, so the scale ids
        // must stay consecutive.
        SetControlId(scale, IDC_SCALE + k);
        // Empty until a set is shown: no frequency lies strictly inside.
        scale->setRange(0, 0);
        scale->setMinimumHeight(20 + fontMetrics().height());
        m_bandButtons[static_cast<std::size_t>(k)] = name;
        m_scales[static_cast<std::size_t>(k)] = scale;
        grid->addWidget(name, k, 0);
        grid->addWidget(scale, k, 1);
        connect(name, &QPushButton::clicked, this, [this, k] { OnBandButton(k); });
        connect(scale, &CZipSliderCtl::mouseNotify, this, &CScale::OnScaleMouse);
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sets);
    layout->addLayout(grid);
    layout->addStretch();
}

PanelCommands* CScale::Commands() const
{
    // A cast across to the interface; null if there is no main window or it does not implement
    // PanelCommands.
    return dynamic_cast<PanelCommands*>(m_pMainDlg);
}

CIni* CScale::Ini() const
{
    return theApp ? &theApp->m_ini : nullptr;
}

const CLanguageTable& CScale::Language() const
{
    // Static because a reference is returned; a local table would be gone by then.
    static const CLanguageTable none;
    return theApp ? theApp->m_languageTable : none;
}

bool CScale::OnInitDialog()
{
    // Keeps showEvent from setting the page up a second time when the owner has already called
    // this.
    m_bInitialised = true;
    TranslateDialog(this, Language());
    PrepareScales();
    for (CButtonST* b : m_bandButtons) {
        b->setText(QStringLiteral(" "));
        b->SetFlat(false);
        b->SetBtnCursor(kHandCursor);
    }
    for (CButtonST* b : m_setButtons) {
        b->SetBitmapResources(220, 0, 219);
        b->SetAlign(ButtonLook::ST_ALIGN_VERT);
        b->SetDrawBorder(false);
        b->SetBtnCursor(kHandCursor);
    }
    m_toolTip.Create(this, &Language());
    for (int s = 0; s < kBandSetCount; ++s)
        m_toolTip.AddToolId(m_setButtons[static_cast<std::size_t>(s)], kSetTips[s]);
    for (CButtonST* b : m_bandButtons)
        m_toolTip.AddToolId(b, kBandNameTip);
    for (CZipSliderCtl* scale : m_scales)
        m_toolTip.AddToolId(scale, kScaleTip);
    return true;
}

void CScale::PrepareScales()
{
    for (CZipSliderCtl* scale : m_scales) {
        scale->LoadSkin(kChannelBitmap);
        scale->SetHandCursor();
        scale->EnableMouseNotify();
    }
}

void CScale::showEvent(QShowEvent* e)
{
    CTabPageSSL::showEvent(e);
    // Set up at the first showing unless the owner already did.
    if (!m_bInitialised)
        OnInitDialog();
    // The stored set is shown at the first showing.
    if (!m_bPrepared) {
        // Later showings keep the set chosen meanwhile instead of reading the stored one again.
        m_bPrepared = true;
        SelectBandSet(Ini() ? Ini()->GetInt("CurrentSet", "Bande", 1) : 1);
    }
}

void CScale::SelectBandSet(int set)
{
    PanelCommands* commands = Commands();
    if (!commands)
        return;
    m_bands.SelectSet(set, commands->Bands());
    // Buttons, names and the stored number follow the set m_bands reports, not the one asked for.
    const int shown = m_bands.Set();
    // Every button is set, also the clicked one: a checkable button toggles itself, so a click on
    // the shown set would otherwise leave it unchecked.
    for (int s = 1; s <= kBandSetCount; ++s)
        SetButton(s)->SetCheck(s == shown ? 1 : 0);
    for (int k = 0; k < kBandScaleCount; ++k) {
        const BandScaleRange& r = m_bands.Scale(k);
        CZipSliderCtl* scale = ScaleCtrl(k);
        // The range goes in before the thumb, which is placed within it. For 7000000 to 7200000
        // the page step becomes 40000; a range under 5 gives 1, not 0. The difference is taken in
        // 64 bits so that it cannot overflow.
        scale->setRange(r.lower, r.upper);
        // A click on the channel moves a fifth of the band, as a trackbar does.
        scale->setPageStep(std::max(1, static_cast<int>((std::int64_t{r.upper} - r.lower) / 5)));
        scale->SetThumbPos(r.thumb);
        scale->update();
        BandButton(k)->setText(DecodeText(CBandScale::Name(shown, k)));
    }
    if (CIni* ini = Ini())
        ini->WriteInt("CurrentSet", "Bande", shown);
}

void CScale::ShowFrequency(int hz)
{
    // A negative index means no scale takes this frequency; the thumbs then stay where they are.
    const int k = m_bands.ScaleFor(hz);
    if (k >= 0)
        ScaleCtrl(k)->SetThumbPos(hz);
}

void CScale::OnBandButton(int k)
{
    const int row = m_bands.ShownRow(k);
    PanelCommands* commands = Commands();
    if (row < 0 || !commands)
        return;
    // 0: the band's last frequency.
    commands->SelectBand(row, 0);
}

void CScale::OnScaleMouse(int controlId, int message)
{
    const int k = controlId - IDC_SCALE;
    if (k < 0 || k >= kBandScaleCount)
        return;
    // Tuning waits for the release of the left button, so a drag sends one frequency, not each
    // position on the way.
    if (message == WM_LBUTTONUP)
        Tune(ScaleCtrl(k)->value());
    else if (message == WM_RBUTTONUP)
        OnManualEntry(k);
}

void CScale::Tune(std::int64_t hz)
{
    PanelCommands* commands = Commands();
    if (!commands)
        return;
    // ApplyFrequency takes no argument: the frequency reaches it through the panel state, so it
    // must be put there first.
    commands->State().ShowFrequency(hz);
    commands->ApplyFrequency();
}

void CScale::OnManualEntry(int k)
{
    PanelCommands* commands = Commands();
    if (!commands)
        return;
    const CPanelState& state = commands->State();
    const CZipSliderCtl* scale = ScaleCtrl(k);
    CManualInput dlg(this);
    // The entry starts at the current frequency, which may lie outside the band whose limits are
    // shown.
    dlg.m_dValue = static_cast<double>(state.GetFrequency());
    dlg.m_strLower = fmt::format("{} Hz", scale->minimum());
    dlg.m_strUpper = fmt::format("{} Hz", scale->maximum());
    dlg.m_nDecimals = 0;
    dlg.m_bSign = false;
    // Anything but OK leaves the frequency alone, as does a result ManualFrequency turns down. On
    // a scale of 7000000 to 7200000 an entry of 14000000 still tunes if the radio's limits allow
    // it.
    if (dlg.DoModal() != IDOK)
        return;
    // Checked against the radio's limits, not the scale's range.
    if (const auto hz = ManualFrequency(dlg.m_dResult, state.m_nLowerLimit, state.m_nUpperLimit))
        Tune(*hz);
}

} // namespace talvoro
