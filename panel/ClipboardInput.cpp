/*
 * Turns pasted text into a transmit switch or a frequency, and sends a frequency to the radio.
 * ReadClipboardText decides what the text means, using LeadingNumberTimes for the number;
 * SetFrequencyFromText then shows and sends it, with BandPlanMode choosing the mode when automatic
 * mode is on.
 */
#include "panel/ClipboardInput.h"

#include "link/CivFrame.h"
#include "panel/BandPlan.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace talvoro {

namespace {

// A mantissa below 10^18 times any 64-bit multiplier stays below 10^37, which fits in 128 bits.
constexpr int kMaxMantissaDigits = 18;
constexpr int kMaxExponent = 9999;
constexpr int kBand40m = 2;
constexpr int kModeLsb = 0, kModeUsb = 1, kModeCw = 3, kModeRtty = 4, kModeFm = 5;
constexpr std::uint8_t kFilterNormal = 1, kFilterNarrow = 2;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A sub-range with upper edge 0 is not set and holds nothing.
bool Within(std::int64_t hz, std::int32_t lower, std::int32_t upper)
{
    return upper != 0 && lower <= hz && hz <= upper;
}

} // namespace

// Integer arithmetic avoids rounding errors: "7.05" times 1000000 becomes mantissa 705, exponent
// -2, then 705000000 / 100 = 7050000.
std::optional<std::int64_t> LeadingNumberTimes(const std::string& text, std::int64_t multiplier)
{
    std::size_t i = std::min(text.find_first_not_of(kWhiteSpace), text.size());
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    __int128 mantissa = 0;
    int exponent = 0;
    int digits = 0;
    bool any = false;
    const auto take = [&](bool fraction) {
        while (i < text.size() && IsDigit(text[i])) {
            any = true;
            if (digits < kMaxMantissaDigits) {
                // Leading zeros do not use up the digit allowance, but zeros after the point still
                // lower the exponent.
                if (mantissa != 0 || text[i] != '0')
                    ++digits;
                mantissa = mantissa * 10 + (text[i] - '0');
                if (fraction)
                    --exponent;
            } else if (!fraction) {
                ++exponent;   // a digit beyond the kept ones still counts its place
            }
            ++i;
        }
    };
    take(false);
    if (i < text.size() && text[i] == '.') {
        ++i;
        take(true);
    }
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        // An "e" without digits after it is ignored, so "7e" reads as 7.
        if (j < text.size() && IsDigit(text[j])) {
            int e = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j)
                e = e < kMaxExponent ? e * 10 + (text[j] - '0') : kMaxExponent;
            exponent += expNegative ? -e : e;
        }
    }
    // Multiplying before the divisions below keeps the fraction digits that the multiplier turns
    // into whole hertz.
    __int128 value = mantissa * multiplier;
    if (negative)
        value = -value;
    // Beyond 10^30 nothing is a frequency; stop scaling there.
    const __int128 kFar = static_cast<__int128>(1000000000000000LL) * 1000000000000000LL;
    for (; exponent > 0 && value != 0; --exponent) {
        if (value > kFar || value < -kFar)
            return std::nullopt;
        value *= 10;
    }
    for (; exponent < 0 && value != 0; ++exponent)
        value /= 10;
    // Needed again because the last multiplication, or the multiplier alone, may have passed the
    // bound.
    if (value > kFar || value < -kFar)
        return std::nullopt;
    return static_cast<std::int64_t>(value > INT64_MAX ? INT64_MAX : value < INT64_MIN ? INT64_MIN : value);
}

ClipboardAction ReadClipboardText(const std::string& text, const ClipboardSettings& settings)
{
    if (text.empty())
        return {};
    // The switch texts are tested before any number is read, and pttOn wins if both match.
    if (text.starts_with(settings.pttOn))
        return {ClipboardAction::PttOn, 0};
    if (text.starts_with(settings.pttOff))
        return {ClipboardAction::PttOff, 0};
    std::string number = text;
    // With ',' as decimal, "14.175,5" becomes "14175.5": grouping points drop out, and so do signs
    // and exponents.
    if (settings.decimal != '.') {
        // Only the digits and the decimal character (as a point) are kept.
        number.clear();
        for (char c : text) {
            if (IsDigit(c))
                number += c;
            else if (c == settings.decimal)
                number += '.';
        }
    }
    const std::optional<std::int64_t> hz = LeadingNumberTimes(number, settings.multiplier);
    if (!hz || *hz < settings.lower || *hz > settings.upper)
        return {};
    return {ClipboardAction::Tune, *hz};
}

int BandPlanMode(const CBandPlan& bands, std::int64_t hz)
{
    // Later tests override earlier ones, so CW beats LSB, USB and FM, and RTTY beats them all by
    // returning at once.
    for (int b = 0; b < kAmateurBandCount; ++b) {
        const BandPlanEntry& e = bands.m_bandPlan[b];
        int mode = -1;
        if (Within(hz, e.fmLower, e.fmUpper))
            mode = kModeFm;
        if (Within(hz, e.usbLower, e.usbUpper))
            mode = kModeUsb;
        if (Within(hz, e.lsbLower, e.lsbUpper))
            mode = kModeLsb;
        if (Within(hz, e.cwLower, e.cwUpper))
            mode = kModeCw;
        if (Within(hz, e.rttyLower, e.rttyUpper))
            return kModeRtty;
        if (mode >= 0)
            return mode;
    }
    // Outside every sub-range, the upper limit of the "40" row divides LSB from USB.
    return hz > bands.m_bandPlan[kBand40m].upper ? kModeUsb : kModeLsb;
}

void SetFrequencyFromText(PanelCommands& panel, std::int64_t hz)
{
    CPanelState& s = panel.State();
    // Must come first, since the frequency sent is read back from the state, not taken from hz.
    s.ShowFrequency(hz);
    std::uint8_t bcd[5];
    const std::int64_t sent = FrequencyToBcd(s.GetFrequency(), s.m_nLowerLimit, s.m_nUpperLimit, bcd);
    // A result of 0 means there is no frequency to send.
    if (sent != 0)
        panel.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
    if (s.m_bAutoMode == 1) {
        const std::uint8_t filter = s.GetState(PanelButton::Filter) ? kFilterNarrow : kFilterNormal;
        panel.SendCommand(CIV_SET_MODE, static_cast<std::uint8_t>(BandPlanMode(panel.Bands(), sent)), &filter,
                          false);
    }
    panel.ReadRadioState(false);
}

} // namespace talvoro
