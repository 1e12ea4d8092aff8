/*
 * Changes the radio's frequency and mode from clicks, wheel turns and menu choices. A new
 * frequency is marked pending, shown in the panel state and then sent as a CI-V command, in that
 * order. UpdateBandDisplay then reads the shown frequency back, finds its band and passes the
 * band's edges to the scale. ConfigureForModel sets the limits that clamp steps, gate recalls and
 * sending, and trim the band menu, so it belongs before the rest.
 */
#include "panel/Tuning.h"

#include "controls/NumEditFormat.h"
#include "core/Ini.h"
#include "core/StringTable.h"
#include "link/CivFrame.h"
#include "panel/FrontPanel.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "panel/RadioModel.h"

#include <algorithm>
#include <climits>

namespace talvoro {

const char* const kBandMenuItems[kBandCount] = {
    "160 mt 1.8MHz", "80 mt 3.5MHz", "40 mt 7MHz",  "30 mt 10MHz", "20 mt 14MHz",  "17 mt 18MHz", "15 mt 21MHz",
    "12 mt 24MHz",   "10 mt 28MHz",  "6 mt 50MHz",  "2 mt 144MHz", "70 cm 430MHz", "General"};

namespace {

constexpr int kWheelPollSkip = 10;
constexpr int kModeFm = 5;
constexpr int kScaleWidth = 1000000;
constexpr int kScaleHalf = kScaleWidth / 2;
// The scale's range is kept in int: a frequency beyond this is not shown on it.
constexpr std::int64_t kScaleHighest = INT_MAX - kScaleWidth;

// Band menu items the upper limit takes away: row, and the lowest upper limit
// that keeps it.
constexpr std::pair<int, int> kBandsByUpperLimit[] = {{11, 400000000}, {10, 140000000}, {9, 50000000}};

bool IsMode(int index)
{
    // Callers cast the index to a byte after this test; without it -1 would go out as 255.
    return index >= 0 && index < kCivModeCount;
}

// The English text of a string id, or "" (the window keeps its own).
std::string EnglishString(unsigned id)
{
    const char* text = LookupString(id);
    // A std::string must not be built from a null pointer.
    return text ? text : "";
}

} // namespace

int StepOfButton(int id)
{
    for (const TuningStepButton& s : kTuningSteps) {
        if (s.upId == id)
            return s.hz;
        if (s.downId == id)
            return -s.hz;
    }
    return 0;
}

int WheelStep(int x, const StepButtonEdges& plusLeftEdges)
{
    // The table runs from 1 Hz on the right to 100 MHz on the left, so the edges must fall as i
    // grows and the first hit is the rightmost digit. With edges 200, 180, 160, an x of 190 misses
    // 200, meets 180 and gives 10 Hz.
    for (int i = 0; i < kStepDigits; ++i)
        if (x >= plusLeftEdges[static_cast<std::size_t>(i)])
            return kTuningSteps[i].hz;
    return 0;
}

std::string RangeText(std::int64_t lower, std::int64_t upper)
{
    NumEditFormat format;
    format.SetOptions(0, ',', '.', 0, 10, false, false, false);
    const auto grouped = [&format](std::int64_t v) {
        int caret = 0;
        // A negative limit is written as 0. FormatDigits wants a caret to work on, but its value
        // is not used here.
        return format.FormatDigits(std::to_string(std::max<std::int64_t>(v, 0)), caret);
    };
    return "Range:" + grouped(lower) + " Hz\n" + grouped(upper) + " Hz";
}

CTuning::CTuning(PanelContext& context, CRadioLink& link) : m_ctx(context), m_link(link) {}

void CTuning::SendFrequency(std::int64_t hz)
{
    const CPanelState& s = m_ctx.state;
    std::uint8_t bcd[5];
    // A result of 0 means there is nothing to send. The first of the five bytes travels as an
    // argument of its own, the other four as the data.
    if (FrequencyToBcd(hz, s.m_nLowerLimit, s.m_nUpperLimit, bcd) != 0)
        m_link.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
}

void CTuning::StepFrequency(int hz)
{
    CPanelState& s = m_ctx.state;
    // A step starts from the last frequency shown, "OFF LINE" in front of it
    // or not; with none there is nothing to step from.
    if (s.m_bInitialising || !s.HasFrequency())
        return;
    // Polled and answered frequencies must not overwrite the display meanwhile.
    s.m_bTuningStep = 1;
    // A step past a limit stops on it: with an upper limit of 60000000, stepping 100 up from
    // 59999950 gives 60000000.
    const std::int64_t f = std::clamp<std::int64_t>(s.GetFrequency() + hz, s.m_nLowerLimit, s.m_nUpperLimit);
    m_link.m_commandOrder.MarkPending(kCivStateFrequency);
    s.ShowFrequency(f);
    SendFrequency(f);
    UpdateBandDisplay();
    s.m_bTuningStep = 0;
}

void CTuning::OnMouseWheel(int x, int delta, const StepButtonEdges& plusLeftEdges)
{
    // Set before the digit is known, so a turn left of all the digits holds back the polls too.
    m_ctx.state.m_nPollSkip = kWheelPollSkip;
    const int step = WheelStep(x, plusLeftEdges);
    if (step != 0)
        StepFrequency(delta >= 0 ? step : -step);
}

void CTuning::SetMode(int index)
{
    CPanelState& s = m_ctx.state;
    if (!IsMode(index) || s.LinkLost())
        return;
    m_link.m_commandOrder.MarkPending(kCivStateMode);
    s.ShowMode(static_cast<std::uint8_t>(index));
    m_ctx.satellites.integration->UpdateMode(s.m_strModeText);
    if (index == kModeFm) {
        m_ctx.panel.RestoreDuplexButtons();
    } else {
        s.SetState(PanelButton::DupPlus, false);
        s.SetState(PanelButton::DupMinus, false);
    }
    // The button must be cleared before its state is read below, so that WFM goes out with the
    // normal filter.
    if (index == kCivModeWfm)
        s.SetState(PanelButton::Filter, false);
    const std::uint8_t filter = s.GetState(PanelButton::Filter) ? kCivFilterNarrow : kCivFilterNormal;
    m_link.SendCommand(CIV_SET_MODE, static_cast<std::uint8_t>(index), &filter, false);
    m_ctx.panel.UpdateStatusLine();
}

void CTuning::SelectBand(int row, std::int64_t hz)
{
    CPanelState& s = m_ctx.state;
    if (row < 0 || row >= kBandCount)
        return;
    const BandPlanEntry& e = m_ctx.bands.m_bandPlan[row];
    // While this is 0 UpdateBandDisplay returns at once, so the band and scale are not redrawn
    // halfway through the change.
    s.m_bBandDisplay = 0;
    // Both edges belong to the band. A caller without a frequency of its own can pass one outside
    // the row, such as -1, to get the row's last one.
    const std::int64_t f = hz >= e.lower && hz <= e.upper ? hz : e.freq;
    m_link.m_commandOrder.MarkPending(kCivStateFrequency);
    s.ShowFrequency(f);
    SendFrequency(f);
    // A mode the radio does not know is not sent.
    if (IsMode(e.mode)) {
        const std::uint8_t filter = e.mode == kCivModeWfm ? 0 : static_cast<std::uint8_t>(e.filter);
        m_link.SendCommand(CIV_SET_MODE, static_cast<std::uint8_t>(e.mode), &filter, false);
    }
    m_link.ReadRadioState(false);
    // Must be back at 1 before the call below, which would otherwise do nothing.
    s.m_bBandDisplay = 1;
    UpdateBandDisplay();
}

void CTuning::UpdateBandDisplay()
{
    CPanelState& s = m_ctx.state;
    if (!s.m_bBandDisplay)
        return;
    const std::int64_t f = s.GetFrequency();
    const int band = m_ctx.bands.FindBand(f);
    // Stored even when negative: StackRow turns that into the "General" row for the stacking
    // registers.
    s.m_nBand = band;
    if (band < 0) {
        UpdateFrequencyScale(-1, -1, f);
        s.SetCaption(IDC_BAND_BUTTON, kBandMenuItems[kGeneralBand]);
        return;
    }
    const BandPlanEntry& e = m_ctx.bands.m_bandPlan[band];
    s.SetCaption(IDC_BAND_BUTTON, kBandMenuItems[band]);
    UpdateFrequencyScale(e.lower, e.upper, f);
}

void CTuning::UpdateFrequencyScale(int lower, int upper, std::int64_t hz)
{
    CPanelState& s = m_ctx.state;
    const bool band = lower != -1;
    const int slider = band ? IDC_SCALE_BAND : IDC_SCALE_GENERAL;
    // Nothing to do when the scale already marks hz on the range asked for
    // (a band's edges, or the moving window): the software scan's range
    // replaces the band's at the same frequency, and the band's comes back.
    const bool shown = hz == s.m_nScaleFrequency && s.m_nScaleSlider == slider
                       && (!band || (s.m_nScaleStart == lower && s.m_nScaleEnd == upper));
    // A negative hz leaves the scale as it was. The upper bound lets the cast below keep the value
    // whole and leaves room to add the window's width.
    if (hz < 0 || hz > kScaleHighest || shown)
        return;
    const int f = static_cast<int>(hz);
    s.m_nScaleFrequency = f;
    int start = lower;
    int end = upper;
    if (!band) {
        // A 1 MHz window that moves in whole steps.
        start = s.m_nScaleStart;
        if (start == -1)
            start = f - kScaleHalf;
        else if (f < start)
            start -= kScaleWidth;
        else if (f > s.m_nScaleEnd)
            start = s.m_nScaleEnd;
        // Near zero the window begins at the lower limit: a first frequency of 300000 gives
        // -200000, which becomes 30000 if that is the limit, and the end 1030000.
        if (start < 0)
            start = s.m_nLowerLimit;
        end = start + kScaleWidth;
    }
    // One step was not enough. From 10000000 to 11000000, a jump to 14200000 first gives 11000000
    // to 12000000, then 13700000 to 14700000 here.
    if (f < start || f > end) {
        // The frequency jumped: centre the window on it.
        start = f - kScaleHalf;
        if (start < 0)
            start = s.m_nLowerLimit;
        end = start + kScaleWidth;
    }
    s.m_nScaleStart = start;
    s.m_nScaleEnd = end;
    s.m_nScaleSlider = slider;
    s.ShowControl(IDC_SCALE_BAND, band);
    s.ShowControl(IDC_SCALE_GENERAL, !band);
    // Notified last, once range, slider and visibility agree.
    s.Changed(s.m_nScaleSlider);
}

int CTuning::StackRow() const
{
    const int band = m_ctx.state.m_nBand;
    return band >= 0 && band < kBandCount ? band : kGeneralBand;
}

void CTuning::OnBandStack(int n)
{
    // The host answers 1 for recall and 2 for save; any other answer changes nothing.
    switch (m_ctx.host.AskBandStacking()) {
    case 1:
        RecallBandStack(n);
        break;
    case 2:
        SaveBandStack(n);
        break;
    default:
        break;
    }
}

void CTuning::RecallBandStack(int n)
{
    CPanelState& s = m_ctx.state;
    if (s.m_bInitialising || n < 1 || n > kBandStackCount)
        return;
    const BandPlanEntry& e = m_ctx.bands.m_bandPlan[StackRow()];
    const std::int64_t f = e.stackFreq[static_cast<std::size_t>(n - 1)];
    const int mode = e.stackMode[static_cast<std::size_t>(n - 1)];
    // An empty register holds 0, below every radio's limits.
    if (f < s.m_nLowerLimit || f > s.m_nUpperLimit)
        return;
    m_link.m_commandOrder.MarkPending(kCivStateFrequency);
    s.ShowFrequency(f);
    SendFrequency(f);
    // SetMode ignores a stored mode outside its range, and the frequency is still recalled.
    SetMode(mode);
    UpdateBandDisplay();
}

void CTuning::SaveBandStack(int n)
{
    const CPanelState& s = m_ctx.state;
    // No frequency shown: the register keeps what it holds.
    if (n < 1 || n > kBandStackCount || !s.HasFrequency())
        return;
    // The row follows the band found by the last UpdateBandDisplay; it is not worked out again
    // from the frequency.
    const int row = StackRow();
    BandPlanEntry& e = m_ctx.bands.m_bandPlan[row];
    e.stackFreq[static_cast<std::size_t>(n - 1)] =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(s.GetFrequency(), 0, INT_MAX));
    e.stackMode[static_cast<std::size_t>(n - 1)] = s.m_nMode;
    // The register is changed in memory first, then that one register of the row is written to the
    // ini.
    m_ctx.bands.SaveBandStack(m_ctx.ini, row, n);
}

void CTuning::ConfigureForModel()
{
    CPanelState& s = m_ctx.state;
    const int lower = m_ctx.ini.GetInt("Setup", "LimiteInferiore", 0);
    const int upper = m_ctx.ini.GetInt("Setup", "LimiteSuperiore", 0);
    const RadioModel& model = RadioModelOf(s.m_nModel);
    // A missing key reads as 0, so with both missing upper equals lower and the model's limits
    // apply. The pair is replaced as a whole: a stored lower limit of 30000 without an upper one
    // is dropped too.
    if (lower < 0 || upper <= lower) {
        // Not stored, or impossible: the model's own limits.
        s.m_nLowerLimit = model.lowerLimit;
        s.m_nUpperLimit = model.upperLimit;
    } else {
        s.m_nLowerLimit = lower;
        s.m_nUpperLimit = upper;
    }

    // Emptied first, so that configuring again does not list rows twice.
    s.m_arrBandMenu.clear();
    for (int row = 0; row < kBandCount; ++row)
        s.m_arrBandMenu.push_back(row);
    // An upper limit of 60000000 is below 400000000 and 140000000, so rows 11 and 10 go, while row
    // 9 stays because 50000000 is not above it.
    for (const auto& [row, lowestUpper] : kBandsByUpperLimit)
        if (s.m_nUpperLimit < lowestUpper)
            std::erase(s.m_arrBandMenu, row);
    s.Changed(IDM_BAND_MENU);

    s.SetText(s.m_strRange, RangeText(s.m_nLowerLimit, s.m_nUpperLimit), IDC_RANGE);

    for (int id : {int(IDC_DUP_PLUS), int(IDC_DUP_MINUS), int(IDC_OFFSET), int(IDC_DUP_SET)})
        s.ShowControl(id, model.duplex);
    for (const auto& [button, meaning] :
         {std::pair{PanelButton::Tone, model.tone}, std::pair{PanelButton::Tsql, model.toneSquelch}}) {
        s.SetCaption(PanelButtonId(button), meaning.caption);
        s.SetToolTip(PanelButtonId(button), EnglishString(meaning.toolTipId));
    }

    // The modes must be in the panel state before the notification, as the window rebuilds the
    // menu from there.
    s.BuildModelModes();
    s.Changed(IDM_MODE_MENU);
}

} // namespace talvoro
