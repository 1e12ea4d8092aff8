#pragma once
// Both VFOs of the radio as the front panel shows them, saved before a
// transfer of memories and sent back after it. One set per main window.

#include "panel/PanelState.h"

#include <array>
#include <cstdint>

namespace talvoro {

class MemoryRadio;
struct RadioModel;

// The settings of one VFO; every switch is the lit state of its panel button.
struct VfoSnapshot {
    double frequency = 0;  // Hz
    int filter = 0;        // 1 narrow
    int mode = 0;          // 0 LSB .. 6 WFM
    int offset = 0;        // duplex offset, kHz
    int dupPlus = 0;
    int dupMinus = 0;
    int att = 0;
    int pre = 0;
    int agc = 0;
    int nb = 0;
    int tone = 0;
    int tsql = 0;
    int vox = 0;
    int bkin = 0;
    int comp = 0;
    bool operator==(const VfoSnapshot&) const = default;
};

// A switch of command 16 a record keeps: its field, its panel button and its
// sub-command (tone and tone squelch by the model).
struct VfoSwitch {
    int VfoSnapshot::*field;
    PanelButton button;
    std::uint8_t sub;
};
// In the order they are read and sent back.
std::array<VfoSwitch, 8> VfoSwitches(const RadioModel& model);

// Progress captions of the save and the restore.
inline constexpr unsigned kStrSaveSettings = 1221;    // "Save the actual settings"
inline constexpr unsigned kStrRestoreSettings = 1222; // "Restore the saved settings"

class CVfoSnapshots {
public:
    // Records both VFOs, the split and the VFO in use; the radio ends on that VFO
    // (on VFO B when none was known and none was chosen).
    void SaveVfoSnapshot(MemoryRadio& radio);
    // Sends the saved settings back, the VFO not in use first; nothing before a save.
    void RestoreVfoSnapshot(MemoryRadio& radio);
    // The duplex offset, duplex, attenuator and switches of one VFO's record.
    void RestoreVfoFunctions(MemoryRadio& radio, bool vfoA);

    // One VFO's record read from the panel (a mode caption that is no mode name keeps the mode).
    static void ReadFromPanel(const CPanelState& state, VfoSnapshot& record);

    int m_bValid = 0;
    int m_bSplit = 0;
    int m_nActiveVfo = 0;
    VfoSnapshot m_vfoA;
    VfoSnapshot m_vfoB;
};

} // namespace talvoro
