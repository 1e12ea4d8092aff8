#pragma once
// What each radio model is: one record of data per model, in the order the
// configuration dialog lists them (the index is the "Setup"/"RTX" value).
// Every rule that depends on the model reads it here.

#include "link/CivFrame.h"

#include <array>
#include <cstdint>

namespace talvoro {

// The meaning of one of the two function buttons beside VOX (Tone and TSQL
// on most models).
struct ModelFunctionButton {
    std::uint8_t civCode;   // sub-command of 16
    const char* caption;
    unsigned toolTipId;
};

struct RadioModel {
    int index;
    const char* name;          // English name; string nameId is its translation
    unsigned nameId;
    std::uint8_t address;      // default CI-V address
    int lowerLimit;            // Hz, when no limits are stored
    int upperLimit;
    int modeCount;             // the model's modes are the CI-V mode codes below this
    bool extensions;           // G extensions on by default, and the dialog lets them be chosen
    bool duplex;               // DUP+, DUP-, the offset and DUP Set
    bool inCaption;            // the main window's caption names the model
    ModelFunctionButton tone;
    ModelFunctionButton toneSquelch;
};

enum RadioModelIndex : int { kIc706 = 0, kIc706Mk2, kIc706Mk2G, kIc718, kModelOther, kModelCount };

namespace detail {
inline constexpr ModelFunctionButton kToneButton{kCivTone, "Tone", 1194};
inline constexpr ModelFunctionButton kToneSquelchButton{kCivToneSquelch, "TSQL", 1195};
inline constexpr ModelFunctionButton kNrButton{kCivNr, "NR", 1302};
inline constexpr ModelFunctionButton kAnfButton{kCivAnf, "ANF", 1301};
inline constexpr int kLowest = 30000;
inline constexpr int kAllModes = kCivModeCount;   // LSB, USB, AM, CW, RTTY, FM, WFM
inline constexpr int kNoFm = 5;                   // without FM and WFM
} // namespace detail

inline constexpr std::array<RadioModel, kModelCount> kRadioModels = {{
    {.index = kIc706, .name = "IC706", .nameId = 200, .address = 0x48, .lowerLimit = detail::kLowest,
     .upperLimit = 199999999, .modeCount = detail::kAllModes, .extensions = false, .duplex = true, .inCaption = true,
     .tone = detail::kToneButton, .toneSquelch = detail::kToneSquelchButton},
    {.index = kIc706Mk2, .name = "IC706MKII", .nameId = 201, .address = 0x4e, .lowerLimit = detail::kLowest,
     .upperLimit = 199999999, .modeCount = detail::kAllModes, .extensions = false, .duplex = true, .inCaption = true,
     .tone = detail::kToneButton, .toneSquelch = detail::kToneSquelchButton},
    {.index = kIc706Mk2G, .name = "IC706MKII/G", .nameId = 202, .address = 0x58, .lowerLimit = detail::kLowest,
     .upperLimit = 469999999, .modeCount = detail::kAllModes, .extensions = true, .duplex = true, .inCaption = true,
     .tone = detail::kToneButton, .toneSquelch = detail::kToneSquelchButton},
    // Noise reduction and auto notch in place of tone and tone squelch.
    {.index = kIc718, .name = "IC718", .nameId = 203, .address = 0x5e, .lowerLimit = detail::kLowest,
     .upperLimit = 29999999, .modeCount = detail::kNoFm, .extensions = true, .duplex = false, .inCaption = true,
     .tone = detail::kNrButton, .toneSquelch = detail::kAnfButton},
    {.index = kModelOther, .name = "OTHER", .nameId = 204, .address = 0x00, .lowerLimit = detail::kLowest,
     .upperLimit = 469999999, .modeCount = detail::kAllModes, .extensions = true, .duplex = true, .inCaption = false,
     .tone = detail::kToneButton, .toneSquelch = detail::kToneSquelchButton},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kRadioModels.size(); ++i)
            if (kRadioModels[i].index != static_cast<int>(i))
                return false;
        return true;
    }(),
    "each record sits at its own index");

constexpr bool IsRadioModel(int index)
{
    return index >= 0 && index < kModelCount;
}

// The record of a model index; anything outside the table (none chosen, or an
// unknown value in the settings) is treated as "OTHER".
constexpr const RadioModel& RadioModelOf(int index)
{
    return kRadioModels[static_cast<std::size_t>(IsRadioModel(index) ? index : kModelOther)];
}

} // namespace talvoro
