#pragma once
// Frequencies and transmit switches that arrive as text: the clipboard hook's
// reading of a copied text, and the tuning step that goes with it (also used
// by remote code 112), which can choose the mode from the band plan.

#include <cstdint>
#include <optional>
#include <string>

namespace talvoro {

class CBandPlan;
class PanelCommands;

// How a clipboard text is read ("Setup"/"PTTCopyON" and "PTTCopyOFF", and
// "Cluster"/"Decimale" and "Moltiplicatore").
struct ClipboardSettings {
    std::string pttOn = "@[on]@";
    std::string pttOff = "@[off]@";
    char decimal = '.';
    int multiplier = 1000;
    std::int64_t lower = 30000;       // the radio's limits, both included
    std::int64_t upper = 469999999;
};

struct ClipboardAction {
    enum Kind { Ignore, PttOn, PttOff, Tune } kind = Ignore;
    std::int64_t hz = 0;   // Tune: the frequency, within the limits
};

// The leading decimal number of text (blanks, sign, digits, '.', fraction,
// exponent) times multiplier, truncated toward zero, computed exactly on the
// decimal digits; nothing when the text does not begin with a number or the
// product is far beyond any frequency.
std::optional<std::int64_t> LeadingNumberTimes(const std::string& text, std::int64_t multiplier);

// What a clipboard text asks. An empty text asks nothing (an X11 clipboard
// empties when the program that owned it exits). The number times the
// multiplier is rounded to the nearest hertz, so "16773.995" kHz gives
// 16 773 995 Hz; a number that is not finite or lies outside the limits is
// ignored.
ClipboardAction ReadClipboardText(const std::string& text, const ClipboardSettings& settings);

// The band plan's mode for hz (CI-V mode index: LSB 0, USB 1, CW 3, RTTY 4,
// FM 5): the last matching sub-range of the first amateur band that has
// one, RTTY at once; outside every sub-range USB above the 40 m band, else LSB.
int BandPlanMode(const CBandPlan& bands, std::int64_t hz);

// Shows hz, sends it when it lies within the radio's limits, and with
// AutoMode exactly 1 sends the band plan's mode for it (for 0 when it was
// not sent), then reads the radio state back.
void SetFrequencyFromText(PanelCommands& panel, std::int64_t hz);

} // namespace talvoro
