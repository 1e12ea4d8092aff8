#pragma once
// The objects the main window's logic works with, wired once by the window.

#include "panel/Satellites.h"

namespace talvoro {

class CBandPlan;
class CIni;
class CLanguageTable;
class CPanelState;
class CProfile;
class DriverLink;
class FrontPanelHooks;
class PanelHost;
class Prompter;
class UiBridge;

struct PanelContext {
    CPanelState& state;
    CBandPlan& bands;
    CIni& ini;
    CProfile& profile;
    const CLanguageTable& language;
    Prompter& prompter;
    PanelHost& host;
    FrontPanelHooks& panel;
    UiBridge& bridge;             // how the engine and the ports reach the UI thread
    Satellites satellites{};
    DriverLink* driver = nullptr; // null: no driver-library support
};

} // namespace talvoro
