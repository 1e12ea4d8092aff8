#pragma once
// The windows around the main window and the services of their subsystems,
// as the main window reaches them. The program's assembly (app/) decides
// which windows exist, creates them in order and forwards the services to
// them, so that the panel includes no subsystem.

#include "panel/Satellites.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

namespace talvoro {

class CLanguageTable;
class CTabCtrlSSL;
class CTalvoroDlg;
class SetupAudio;

class SatelliteWindows : public MemoryServices,
                         public AudioServices,
                         public ScanServices,
                         public PttServices,
                         public SplitServices {
public:
    // The record the panel's logic takes, every slot a working service.
    virtual Satellites AsSatellites() = 0;

    // One object of each window, in the order of creation, each in its global.
    virtual void Create() = 0;
    // Each window gets the main window, its font and data files, then its window.
    virtual void CreateWindows(CTalvoroDlg& main) = 0;
    // The tab pages added to the tab control in their order, with their
    // translated captions.
    virtual void AddTabPages(CTabCtrlSSL& tabs, const CLanguageTable& language) = 0;
    // Every window deleted, in reverse order of creation, its global cleared.
    virtual void Delete() = 0;

    // A memory window and its switch on the memories page (null before creation).
    struct MemoryWindow {
        QWidget* window = nullptr;
        QPushButton* pageSwitch = nullptr;
    };
    virtual MemoryWindow PcMemories() const = 0;
    virtual MemoryWindow RadioMemories() const = 0;
    // The recorder window once initialised, else null; its settings are
    // loaded when it is placed.
    virtual QWidget* Recorder() const = 0;
    virtual void LoadRecorderSettings() = 0;
    // The separate windows hidden, or closed with their positions and settings saved.
    virtual void HideWindows() = 0;
    virtual void CloseWindows() = 0;

    // The remote commands on the session bus and the DDE service, on the
    // main window; stopped before the main window goes. A call's work and
    // reply; whether a call of a code that acts (-1: copied data) can run now.
    struct RemoteService {
        std::function<int(int code, int value)> command;
        std::function<bool(const std::vector<std::uint8_t>& body)> sendRaw;
        std::function<bool(int code)> canRun;
    };
    virtual void StartRemoteService(CTalvoroDlg& main, RemoteService service) = 0;
    virtual void StopRemoteService() = 0;
    // The configuration dialog's own engine, only to show the recording format.
    virtual std::unique_ptr<SetupAudio> MakeSetupAudio() = 0;
    // The audio settings dialog over the window that opens it, in its font.
    virtual void RunAudioSetOver(QWidget* owner, bool driver) = 0;
};

// Both are defined by the program's assembly (app/), which every program of
// the main window links.
std::unique_ptr<SatelliteWindows> MakeSatelliteWindows();
// The utility page's start-up programs editor on the folder's list, modal over parent.
void RunStartupEditor(QWidget* parent, const std::string& dataFolder, const CLanguageTable* language);

} // namespace talvoro
