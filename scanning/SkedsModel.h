#pragma once
// The schedules page's logic: the editor's fields, the sorted list behind the
// page's three lists, loading and saving "Skeds.Dat", the save rules with
// their questions, the frequency check, the minute check with its 30-second
// countdown and the execution of a due schedule on the radio.

#include "scanning/SkedList.h"
#include "scanning/SkedRecord.h"
#include "scanning/SkedRecurrence.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class AudioServices;
class CIni;
class CLanguageTable;
class CPanelState;
class PanelCommands;
class Prompter;

// Controls of the page.
enum SkedsControl : int {
    IDC_SKEDS_VFO_IN_USE = 1029,
    IDC_SKEDS_FREQ_A = 1031,
    IDC_SKEDS_FREQ_B = 1032,
    IDC_SKEDS_MINUTES = 1033,
    IDC_SKEDS_SPLIT = 1040,
    IDC_SKEDS_DELETE_DATES = 1113,
    IDC_SKEDS_RECUR = 1114,
    IDC_SKEDS_DATE = 1146,
    IDC_SKEDS_TIME = 1148,
    IDC_SKEDS_LIST = 1150,
    IDC_SKEDS_DELETE = 1151,
    IDC_SKEDS_NEW = 1152,
    IDC_SKEDS_DESCRIPTION = 1153,
    IDC_SKEDS_MODE_A = 1154,
    IDC_SKEDS_MODE_B = 1155,
    IDC_SKEDS_FILTER_A = 1156,
    IDC_SKEDS_FILTER_B = 1157,
    IDC_SKEDS_LINES = 1158,
    IDC_SKEDS_SAVE = 1159,
    IDC_SKEDS_KEYS = 1160,
    IDC_SKEDS_AUTO_DELETE = 1210,
    IDC_SKEDS_RECORD = 1288,
};

// Messages.
inline constexpr unsigned IDS_SKEDS_SAVE_FAILED = 136;
inline constexpr unsigned IDS_SKEDS_DELETE = 137;
inline constexpr unsigned IDS_SKEDS_NO_DESCRIPTION = 138;
inline constexpr unsigned IDS_SKEDS_SAME_DESCRIPTION = 139;
inline constexpr unsigned IDS_SKEDS_SAME_TIME = 140;
inline constexpr unsigned IDS_SKEDS_COUNTDOWN = 1173;
inline constexpr unsigned IDS_SKEDS_CANCEL_ACTIVATION = 1174;
inline constexpr unsigned IDS_SKEDS_BAD_TIME = 9950;

inline constexpr int kSkedCountdownSeconds = 30;
inline constexpr unsigned kSkedCountdownStepMs = 1000;

// The recorder as the schedules use it.
class SkedRecorder {
public:
    virtual ~SkedRecorder() = default;
    // A new recording with an automatic name in the recorder's folder, paused
    // while the squelch is closed when squelchOnly is set; false when the
    // recorder refused (a recording or playback already runs).
    virtual bool StartRecording(bool squelchOnly) = 0;
    virtual void StopRecording() = 0;
};

// The recorder of the panel's audio services: a recording with an automatic
// name in the given folder (empty: the data folder), the recorder's squelch
// box set for "Record SQL"; the stop stops a recording that still runs.
class AudioSkedRecorder : public SkedRecorder {
public:
    AudioSkedRecorder(AudioServices& audio, std::function<std::string()> folder)
        : m_audio(audio), m_folder(std::move(folder))
    {
    }
    bool StartRecording(bool squelchOnly) override;
    void StopRecording() override;

private:
    AudioServices& m_audio;
    std::function<std::string()> m_folder;
};

// The countdown window as the minute check drives it.
class SkedCountdown {
public:
    virtual ~SkedCountdown() = default;
    // Shows the window and disables the main window; false when it cannot.
    virtual bool Create() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Beep() = 0;
    // Runs the pending events; whether Abort was pressed since the last test.
    virtual bool PumpAndTestAbort() = 0;
    // Waits while running events; false when a request to close ended it.
    virtual bool Wait(unsigned ms) = 0;
    // Closes the window and enables the main window again.
    virtual void Destroy() = 0;
};

// The record lines of a schedules file in list order (none when it cannot be
// read or is not in the format).
std::vector<std::string> ReadSkedRecordLines(const std::string& file);

class CSkedsModel {
public:
    CSkedsModel(CIni& ini, const CLanguageTable& language, Prompter& prompter);

    void SetFile(const std::string& path) { m_strFile = path; }
    const std::string& File() const { return m_strFile; }
    // The system's UTC clock (tests set a fixed one).
    std::function<std::time_t()> m_now;

    // Fills the mode lists with the model's modes when the model changed.
    void FillModeLists(const CPanelState& state);
    // The program's UTC now (the offset of the panel; 127 is the system's UTC)
    // into the date and time.
    void SetEditorToNowUtc(const CPanelState& state);
    // The page's start: "VFO A", the clock, the auto-delete box, the file.
    void Init(const CPanelState& state);

    void LoadSkeds();
    // False after a reported failure; nothing is written with no list loaded
    // (a file that could not be read is said so).
    bool SaveSkeds();
    void SelectionToEditor();
    void OnListSelect(int index);
    void OnNew(const CPanelState& state);
    // Save and Delete write the file as soon as the list changed, so a
    // schedule stored or deleted stays so whatever ends the program.
    void OnSave(const CPanelState& state);
    void OnDelete();
    // After the deletion by dates: the first schedule chosen, the file written.
    void OnSkedsDeleted();

    // The checks before a recurrence: a description, the frequencies and a
    // valid time; false (message shown, focus set) when one fails.
    bool CheckEditorForRecurrence(const CPanelState& state);
    // The series the recurrence dialog starts from: the editor's schedule.
    SkedRecurrence EditorRecurrence() const;
    // After a generation: the file written, then read back.
    void SaveAndReload();

    // The frequency check of the editor against the panel's limits; false
    // (message shown, focus set) when it fails.
    bool CheckFrequencies(const CPanelState& state);
    // The editor's key: the date's "%Y%m%d" and the time's "%H%M"; empty
    // while the time is incomplete.
    std::string EditorKey() const;
    // The editor as a record (description cleaned).
    SkedRecord EditorRecord() const;

    // The minute check up to the countdown: the recording's minutes, then the
    // schedule of the key put into the editor. True when one is due. While a
    // countdown runs no other schedule is due.
    bool FindDueSked(int minute, const std::string& key, bool countdownRunning = false);
    // The countdown, then the execution; false when aborted or ended by a close.
    bool RunCountdown(SkedCountdown& window, PanelCommands& panel);
    // Applies the editor to the radio.
    void ExecuteSked(PanelCommands& panel);

    // The record lines in list order: the list's once loaded, else the file's.
    std::vector<std::string> RecordLines() const;
    std::string ModeText(int index) const;
    int TakeFocus();

    // The editor.
    std::string m_strDescription;
    std::time_t m_tDate = 0;       // the date control (UTC, whole date and time of day)
    int m_nHour = 0;               // the time edit; -1 when it holds no time
    int m_nMinute = 0;
    std::int64_t m_nFreqA = 0;
    int m_nModeA = -1;             // index into m_modes
    bool m_bNarrowA = false;
    std::int64_t m_nFreqB = 0;
    int m_nModeB = -1;
    bool m_bNarrowB = false;
    bool m_bSplit = false;
    int m_nVfoInUse = 0;           // 0 "VFO A", 1 "VFO B"
    int m_nRecord = kSkedNoRecord;
    int m_nMinutes = 0;
    bool m_bAutoDeleteOld = false;

    std::vector<std::string> m_modes;
    int m_nModelSeen = -1;
    SkedList m_list;
    bool m_bLoaded = false;
    // The file exists but could not be read (the system's reason): it is
    // never written over.
    std::string m_strReadError;

    // The minute check's state.
    int m_nLastMinute = 0;
    int m_nRecordMinutesLeft = 0;
    std::uint8_t m_bRecordRunning = 0;
    SkedRecorder* m_pRecorder = nullptr;
    // One second of the countdown (tests shorten it).
    unsigned m_nCountdownStepMs = kSkedCountdownStepMs;

private:
    int Message(const std::string& text, unsigned flags);
    // The description and time checks of Save and the recurrence.
    bool CheckDescription();
    bool CheckTime();
    void SetEditorDefaults();
    // Says that the file cannot be saved, for the reason it could not be read.
    void SaveRefused();
    // The schedules file's bytes into the list, as LoadSkeds reads them.
    void TakeFileBytes(std::string bytes);
    // The bytes written as the file, then the position keys; false after a
    // reported failure. Lines the file could not keep are moved aside, said
    // once, and leave the list; bytes become what the file holds.
    bool WriteSkeds(std::string& bytes);
    int FindMode(const std::string& text) const;
    bool InLimits(std::int64_t hz, const CPanelState& state) const;

    CIni& m_ini;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    std::string m_strFile;
    int m_nFocus = 0;
};

} // namespace talvoro
