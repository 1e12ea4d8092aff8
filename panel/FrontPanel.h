#pragma once
// The front panel's commands: the handlers of its buttons and edits that
// change the radio, and the status line, S-meter and duplex displays they
// keep. Pages, separate windows and remote commands call the same handlers in
// place of a button press. Works on the panel state and the radio link; the
// window only forwards the user's clicks here. With the link lost
// (CPanelState::LinkLost) a command that sends changes nothing.

#include "panel/PanelState.h"

#include <cstdint>
#include <string>

namespace talvoro {

class CRadioLink;
struct PanelContext;

// Front-panel controls that are not two-state buttons.
enum FrontPanelControl : int {
    IDC_SET_RTX = 3,
    IDC_VFO_EQUAL = 4,
    IDC_STORE = 5,
    IDC_REVERSE = 7,
    IDC_DUP_SET = 1053,
    IDC_SMETER_BAR = 1164,
};

// The duplex offset the radio takes, in kHz.
constexpr int kMinOffsetKHz = 1;
constexpr int kMaxOffsetKHz = 9999;

class CFrontPanel {
public:
    CFrontPanel(PanelContext& context, CRadioLink& link);

    // Frequency entry.
    void ApplyFrequency();
    void OnSetRtx();

    // VFOs and split.
    void SelectVfoA();
    void SelectVfoB();
    void EqualizeVfos();
    void ToggleSplit();
    // Makes the VFO in use known, asking the user when no VFO is lit; 0 when
    // the user chose none.
    int EnsureVfoKnown();

    // Filter and function switches.
    void OnFilter();
    void OnAttenuator();
    void OnPreamp();
    void OnAgc();
    void OnNoiseBlanker();
    void OnTone();
    void OnToneSquelch();
    void OnVox();
    void OnBreakIn();
    void OnCompressor();

    // Duplex.
    void OnDuplexPlus();
    void OnDuplexMinus();
    void OnDuplexSet();
    // Sends the duplex offset; false (nothing sent) outside 1..9999 kHz.
    bool SetDuplexOffset(int kHz);
    void OnReverse();
    void RestoreDuplexButtons();
    void UpdateReverseButton();

    // S-meter.
    void OnSMeterButton();
    void SMeterOn();
    // how 0 or 1: the S-meter display off (1 also switches S-meter reading
    // off and stops there); 0 or above 1: the function controls disabled.
    void SMeterOff(int how);
    void EnableFunctionControls();
    void ShowSMeter(int sUnits);

    // Check buttons and Store buttons.
    void OnPollingCheck();
    void OnAutoUpdateCheck();
    void OnStore();
    void OnStoreRadio();

    void UpdateStatusLine();

private:
    // "CurrentSet"/"SMeterON", written only when it changes.
    void StoreSMeterOn(int on);
    // Inverts the button and returns its new state.
    bool Toggle(PanelButton button);
    void SelectVfo(int vfo);
    void SendFunction(std::uint8_t sub, bool on);
    void ToggleFunction(PanelButton button, std::uint8_t sub);
    void OnDuplex(PanelButton button);
    void ShowOtherVfo(std::int64_t hz);
    // The other VFO's memo takes the VFO shown: frequency, mode and filter.
    void OtherVfoTakesShown();
    // The panel shows a setting of these states before it is sent.
    void Mark(std::uint32_t states);
    void SetFunctionControls(bool enabled);

    PanelContext& m_ctx;
    CRadioLink& m_link;
};

} // namespace talvoro
