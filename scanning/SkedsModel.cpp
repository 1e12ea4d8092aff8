/*
 * Holds the schedule editor and its list, and carries a schedule from disk to the radio. Loading
 * parses the file into the list and puts the selected line into the editor fields; saving builds a
 * line from those fields, replaces clashing entries and writes the file. FindDueSked puts a due
 * schedule into the editor, and RunCountdown then waits and calls ExecuteSked, so the radio is
 * driven from the editor fields and not from the list. While m_bLoaded is false nothing is
 * written. A failed editor check leaves a control id that TakeFocus hands over.
 */
#include "scanning/SkedsModel.h"

#include "core/DataFile.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Operations.h"
#include "core/PrivateProfile.h"
#include "link/CivFrame.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "panel/Satellites.h"
#include "panel/SplitPresets.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstdio>

namespace talvoro {

namespace {

constexpr int kDateLength = 8;

} // namespace

bool AudioSkedRecorder::StartRecording(bool squelchOnly)
{
    // The squelch choice is set before the recording starts, so it applies from the beginning. A
    // result of 0 from the audio services means the recording started; other values are reported
    // as a refusal.
    m_audio.SetRecordOnSquelch(squelchOnly);
    return m_audio.StartStopRecording(true, "AUTO", m_folder ? m_folder() : std::string(), false, true) == 0;
}

void AudioSkedRecorder::StopRecording()
{
    if (m_audio.IsRecordDown())
        m_audio.StartStopRecording(false, "AUTO", {}, false, false);
}

std::vector<std::string> ReadSkedRecordLines(const std::string& file)
{
    std::string bytes;
    if (!ReadWholeFile(file, bytes) || !TakeDataFile(bytes, kTildeDataFile))
        return {};
    SkedList list;
    list.Parse(std::move(bytes));
    return list.Lines();
}

CSkedsModel::CSkedsModel(CIni& ini, const CLanguageTable& language, Prompter& prompter)
    : m_now([] { return std::time(nullptr); }), m_ini(ini), m_language(language), m_prompter(prompter)
{
}

int CSkedsModel::Message(const std::string& text, unsigned flags)
{
    return m_prompter.messageBox(text, flags, 0);
}

int CSkedsModel::TakeFocus()
{
    // Reading the request also clears it, so one failed check moves the focus once; 0 means no
    // control is waiting for it.
    const int focus = m_nFocus;
    m_nFocus = 0;
    return focus;
}

std::string CSkedsModel::ModeText(int index) const
{
    return index >= 0 && index < static_cast<int>(m_modes.size()) ? m_modes[static_cast<std::size_t>(index)]
                                                                    : std::string();
}

void CSkedsModel::FillModeLists(const CPanelState& state)
{
    if (state.m_nModel == m_nModelSeen)
        return;
    m_modes = state.m_arrModelModes;
    // The mode choices are indexes into m_modes, so they are dropped when another model brings a
    // different list. With the same model the early return above keeps them.
    m_nModeA = m_nModeB = -1;
    m_nModelSeen = state.m_nModel;
}

void CSkedsModel::SetEditorToNowUtc(const CPanelState& state)
{
    std::time_t t = m_now();
    // The local wall clock is read as if it were UTC and the panel's offset is then added in
    // hours: 14:30 on the clock with an offset of -2 gives 12:30. Clearing tm_isdst keeps daylight
    // saving out of the conversion.
    if (state.m_nUtcOffset != 127) {
        std::tm local{};
        localtime_r(&t, &local);
        local.tm_isdst = 0;
        t = timegm(&local) + static_cast<std::time_t>(state.m_nUtcOffset) * 3600;
    }
    std::tm utc{};
    gmtime_r(&t, &utc);
    m_tDate = t;
    m_nHour = utc.tm_hour;
    m_nMinute = utc.tm_min;
}

void CSkedsModel::Init(const CPanelState& state)
{
    FillModeLists(state);
    m_nVfoInUse = 0;
    SetEditorToNowUtc(state);
    // The auto-delete choice must be known before LoadSkeds, which uses it to decide whether a
    // time limit goes to the parser.
    m_bAutoDeleteOld = m_ini.GetInt("Skeds", "AutoDeleteOld", 0) != 0;
    LoadSkeds();
}

void CSkedsModel::SetEditorDefaults()
{
    // The first mode is preselected, or -1 when the model's modes are not known yet; ModeText
    // turns -1 into an empty text.
    m_nModeA = m_nModeB = m_modes.empty() ? -1 : 0;
    m_nRecord = kSkedNoRecord;
    m_nMinutes = 0;
}

void CSkedsModel::LoadSkeds()
{
    m_list.Clear();
    m_strReadError.clear();
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(m_strFile, bytes, &error)) {
        // A file that exists but cannot be read is never written over: said
        // now, and again at each save.
        m_bLoaded = error == ENOENT;
        if (!m_bLoaded) {
            m_strReadError = SystemErrorText(error);
            SaveRefused();
        }
        SetEditorDefaults();
        return;
    }
    TakeFileBytes(std::move(bytes));
}

void CSkedsModel::SaveRefused()
{
    Message(m_language.FormatString1(IDS_SKEDS_SAVE_FAILED, FileErrorText(m_strFile, m_strReadError)), MB_ICONSTOP);
}

void CSkedsModel::TakeFileBytes(std::string bytes)
{
    // The limit is the present minute of the system's UTC clock.
    const std::time_t limit = m_now() / 60 * 60;
    const DataFileCheck check = CheckDataFile(m_strFile, bytes, kTildeDataFile);
    if (const std::string text = check.Message(m_strFile, m_language); !text.empty())
        Message(text, MB_ICONSTOP);
    // A refused check is handled like an unreadable file: m_bLoaded stays false and the reason is
    // kept, so later saves report it and leave the file alone.
    if (check.RefuseSave()) {
        m_bLoaded = false;
        m_strReadError = check.error;
        SetEditorDefaults();
        return;
    }
    m_list.Parse(std::move(bytes), m_bAutoDeleteOld ? std::optional<std::time_t>(limit) : std::nullopt);
    m_bLoaded = true;
    if (m_list.Count() == 0) {
        SetEditorDefaults();
        return;
    }
    const int current = m_ini.GetInt("Skeds", "Corrente", 0);
    // The stored position may no longer fit, for example 7 with only five schedules left, and then
    // the first one is selected.
    m_list.Select(current >= 0 && current < m_list.Count() ? current : 0);
    SelectionToEditor();
}

bool CSkedsModel::SaveSkeds()
{
    if (!m_bLoaded) {
        // No list and no read error means that loading was never attempted. There is nothing to
        // save, and this counts as success.
        if (m_strReadError.empty())
            return true;
        SaveRefused();
        return false;
    }
    std::string bytes = m_list.Serialise();
    return WriteSkeds(bytes);
}

bool CSkedsModel::WriteSkeds(std::string& bytes)
{
    const DataFileSave save = SaveDataFile(m_strFile, bytes, kTildeDataFile);
    if (!save.saved) {
        Message(m_language.FormatString1(IDS_SKEDS_SAVE_FAILED, FileErrorText(m_strFile, save.error)), MB_ICONSTOP);
        return false;
    }
    // The caller's bytes and the list are emptied together, so SaveAndReload, which parses those
    // bytes next, starts from the same state as the list.
    if (!save.strayAs.empty()) {
        bytes.clear();
        m_list.Parse({});
        Message(save.Message(m_strFile, m_language), MB_ICONINFORMATION);
    }
    // With neither schedules nor stray lines, both settings keep the values they had.
    if (m_list.Count() > 0 || !m_list.StrayLines().empty()) {
        const SettingsBatch batch;
        m_ini.WriteInt("Skeds", "Corrente", m_list.Selected());
        m_ini.WriteInt("Skeds", "AutoDeleteOld", m_bAutoDeleteOld ? 1 : 0);
    }
    return true;
}

std::vector<std::string> CSkedsModel::RecordLines() const
{
    return m_bLoaded ? m_list.Lines() : ReadSkedRecordLines(m_strFile);
}

int CSkedsModel::FindMode(const std::string& text) const
{
    if (text.empty())
        return -1;
    const int count = static_cast<int>(m_modes.size());
    // The search begins at index 1 and wraps round, so index 0 is tried last: with three modes the
    // order is 1, 2, 0. The text has to be a prefix of the mode name, in either case.
    for (int i = 1; i <= count; ++i) {
        const int at = i % count;
        if (StartsWithNoCase(m_modes[static_cast<std::size_t>(at)], text))
            return at;
    }
    return -1;
}

void CSkedsModel::SelectionToEditor()
{
    const int selected = m_list.Selected();
    // With nothing selected, or a line that does not parse, the editor keeps its present contents.
    if (selected < 0 || m_list.At(selected).line.empty())
        return;
    const std::optional<SkedRecord> r = ParseSkedRecord(m_list.At(selected).line);
    if (!r)
        return;
    m_strDescription = r->description;
    m_nFreqA = r->freqA;
    m_nModeA = FindMode(r->modeA);
    m_bNarrowA = r->narrowA;
    m_nFreqB = r->freqB;
    m_nModeB = FindMode(r->modeB);
    m_bNarrowB = r->narrowB;
    m_bSplit = r->split;
    m_nVfoInUse = r->vfoA ? 0 : 1;
    // A key that is not a valid time leaves the date and time fields alone while the other fields
    // still come from the record.
    if (const auto t = SkedKeyToTime(r->key)) {
        m_tDate = *t;
        std::tm utc{};
        gmtime_r(&m_tDate, &utc);
        m_nHour = utc.tm_hour;
        m_nMinute = utc.tm_min;
    }
    m_nRecord = r->record;
    m_nMinutes = r->minutes;
}

void CSkedsModel::OnListSelect(int index)
{
    m_list.Select(index);
    SelectionToEditor();
}

void CSkedsModel::OnNew(const CPanelState& state)
{
    // Modes, filters, split and the VFO in use are kept, so a new schedule starts from the
    // previous radio setup.
    m_strDescription.clear();
    m_nFreqA = m_nFreqB = 0;
    m_nFocus = IDC_SKEDS_DESCRIPTION;
    m_nRecord = kSkedNoRecord;
    m_nMinutes = 0;
    SetEditorToNowUtc(state);
}

bool CSkedsModel::InLimits(std::int64_t hz, const CPanelState& state) const
{
    return state.m_nLowerLimit <= hz && hz <= state.m_nUpperLimit;
}

bool CSkedsModel::CheckFrequencies(const CPanelState& state)
{
    const int lower = state.m_nLowerLimit, upper = state.m_nUpperLimit;
    unsigned id = 0;
    int focus = IDC_SKEDS_FREQ_A;
    // Without split one usable VFO is enough: A within the limits and B at 0 passes. With split, a
    // 0 in B is below the lower limit and is reported with the focus on B.
    if (!InLimits(m_nFreqA, state) && !InLimits(m_nFreqB, state)) {
        id = IDS_BOTH_OUT_OF_LIMITS;
    } else if (m_nFreqA < lower && m_bSplit) {
        id = IDS_VFOA_OUT_OF_LIMITS;
    } else if (m_nFreqB < lower && m_bSplit) {
        id = IDS_VFOB_OUT_OF_LIMITS;
        focus = IDC_SKEDS_FREQ_B;
    }
    if (id == 0)
        return true;
    Message(m_language.FormatId(id, lower, upper), MB_ICONSTOP);
    m_nFocus = focus;
    return false;
}

std::string CSkedsModel::EditorKey() const
{
    // The empty key is how an incomplete time is signalled; CheckTime and EditorRecurrence both
    // rely on it. A valid 7:05 becomes "0705", so the key keeps its twelve digits.
    if (m_nHour < 0 || m_nHour > 23 || m_nMinute < 0 || m_nMinute > 59)
        return {};
    const std::string date = SkedTimeToKey(m_tDate).substr(0, kDateLength);
    char time[8];
    std::snprintf(time, sizeof time, "%02d%02d", m_nHour, m_nMinute);
    return date + time;
}

SkedRecord CSkedsModel::EditorRecord() const
{
    SkedRecord r;
    r.key = EditorKey();
    r.description = DataFileText(m_strDescription);
    r.freqA = m_nFreqA;
    r.modeA = ModeText(m_nModeA);
    r.narrowA = m_bNarrowA;
    r.freqB = m_nFreqB;
    r.modeB = ModeText(m_nModeB);
    r.narrowB = m_bNarrowB;
    r.split = m_bSplit;
    r.vfoA = m_nVfoInUse == 0;
    r.record = m_nRecord;
    r.minutes = m_nMinutes;
    return r;
}

bool CSkedsModel::CheckDescription()
{
    if (!m_strDescription.empty())
        return true;
    Message(m_language.LoadTranslatedString(IDS_SKEDS_NO_DESCRIPTION), MB_ICONSTOP);
    m_nFocus = IDC_SKEDS_DESCRIPTION;
    return false;
}

bool CSkedsModel::CheckTime()
{
    if (!EditorKey().empty())
        return true;
    Message(m_language.LoadTranslatedString(IDS_SKEDS_BAD_TIME), MB_ICONSTOP);
    m_nFocus = IDC_SKEDS_TIME;
    return false;
}

bool CSkedsModel::CheckEditorForRecurrence(const CPanelState& state)
{
    return CheckDescription() && CheckFrequencies(state) && CheckTime();
}

SkedRecurrence CSkedsModel::EditorRecurrence() const
{
    SkedRecurrence series;
    series.record = EditorRecord();
    // Characters 8 to 11 of the key are the time. With an incomplete time the text stays empty,
    // and GenerateRecurrence then makes nothing.
    series.timeText = series.record.key.size() == 12 ? series.record.key.substr(8) : std::string();
    series.start = m_tDate;
    series.end = m_tDate + kRecurrenceDefaultDays * kSkedSecondsPerDay;
    return series;
}

void CSkedsModel::SaveAndReload()
{
    // A list that was never read from its file is not read over (the save
    // says why). What was written is read back from memory: the file holds
    // the same bytes.
    if (!m_bLoaded) {
        SaveSkeds();
        return;
    }
    std::string bytes = m_list.Serialise();
    if (!WriteSkeds(bytes))
        return;
    m_list.Clear();
    TakeFileBytes(std::move(bytes));
}

void CSkedsModel::OnSave(const CPanelState& state)
{
    if (!CheckDescription() || !CheckFrequencies(state) || !CheckTime())
        return;
    const SkedRecord record = EditorRecord();
    // The cleaned description goes back into the editor, so the field shows what is stored and
    // compared.
    m_strDescription = record.description;
    std::string line = FormatSkedRecord(record);
    // A line identical to a stored one is only selected, with no question and no write. This has
    // to come before the key test, which would otherwise ask about replacing the schedule with
    // itself.
    if (const int same = m_list.FindLine(line); same >= 0) {
        m_list.Select(same);
        return;
    }
    if (const int sameKey = m_list.FindKey(record.key); sameKey >= 0) {
        if (Message(m_language.LoadTranslatedString(IDS_SKEDS_SAME_TIME), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_nFocus = IDC_SKEDS_TIME;
            return;
        }
        m_list.Remove(sameKey);
    }
    // The description is looked up only after the entry with the same key has gone, because a
    // removal shifts indexes and one entry may match on both counts; it is then asked about once.
    if (const int sameText = m_list.FindDescription(record.description); sameText >= 0) {
        if (Message(m_language.LoadTranslatedString(IDS_SKEDS_SAME_DESCRIPTION), MB_YESNO | MB_ICONQUESTION)
            != IDYES) {
            m_nFocus = IDC_SKEDS_DESCRIPTION;
            return;
        }
        m_list.Remove(sameText);
    }
    m_list.Select(m_list.Add(line));
    SaveSkeds();
}

void CSkedsModel::OnDelete()
{
    if (m_list.Count() == 0)
        return;
    if (Message(m_language.LoadTranslatedString(IDS_SKEDS_DELETE), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    const int selected = m_list.Selected();
    if (selected < 0)
        return;
    m_list.Remove(selected);
    // The next schedule moves into the freed position. Deleting index 2 of three selects index 1,
    // and deleting the only one selects -1, which leaves the editor as it is.
    m_list.Select(selected < m_list.Count() ? selected : selected - 1);
    SelectionToEditor();
    SaveSkeds();
}

void CSkedsModel::OnSkedsDeleted()
{
    m_list.Select(0);
    SaveSkeds();
}

bool CSkedsModel::FindDueSked(int minute, const std::string& key, bool countdownRunning)
{
    // Repeated calls within one minute do nothing, so a schedule is found due at most once in it
    // and the recording time drops by one per new minute.
    if (minute == m_nLastMinute)
        return false;
    m_nLastMinute = minute;
    if (m_bRecordRunning && m_nRecordMinutesLeft != 0) {
        // With 2 minutes set, the first new minute leaves 1 and the second stops the recording.
        // Since whole clock minutes are counted, the first one may be shorter than sixty seconds.
        if (--m_nRecordMinutesLeft <= 0) {
            if (m_pRecorder)
                m_pRecorder->StopRecording();
            m_nRecordMinutesLeft = 0;
            m_bRecordRunning = 0;
        }
    }
    // The minute has already been marked as seen, so a schedule due while a countdown runs is not
    // looked up again in that minute.
    const int due = countdownRunning ? -1 : m_list.FindDueKey(key);
    if (due < 0)
        return false;
    m_list.Select(due);
    SelectionToEditor();
    return true;
}

bool CSkedsModel::RunCountdown(SkedCountdown& window, PanelCommands& panel)
{
    window.Create();
    // The copy keeps the wording steady through the countdown, since events run between the steps
    // and may change the editor's field.
    const std::string description = m_strDescription;
    window.Beep();
    // One step: Abort answered Yes or a close of the program ends the
    // countdown; the operations waiting meanwhile run between its steps.
    const auto step = [&] {
        if (window.PumpAndTestAbort()
            && Message(m_language.FormatId(IDS_SKEDS_CANCEL_ACTIVATION, description),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
                   == IDYES)
            return false;
        if (!window.Wait(m_nCountdownStepMs))
            return false;
        Operations().Yield();
        return true;
    };
    // The text counts from 30 down to 1 with one wait after each, about thirty seconds at the
    // default step. Each way out destroys the window, which enables the main window again.
    for (int n = kSkedCountdownSeconds; n >= 1; --n) {
        window.SetText(m_language.FormatId(IDS_SKEDS_COUNTDOWN, n, description));
        if (!step()) {
            window.Destroy();
            return false;
        }
    }
    ExecuteSked(panel);
    window.Destroy();
    return true;
}

void CSkedsModel::ExecuteSked(PanelCommands& panel)
{
    CPanelState& state = panel.State();
    if (!CheckFrequencies(state))
        return;
    // Both ends are excluded here, while InLimits includes them.
    const auto strictlyInside = [&](std::int64_t hz) { return state.m_nLowerLimit < hz && hz < state.m_nUpperLimit; };
    // Tunes the VFO (0 A, 1 B) selected before: display, frequency, mode and filter.
    const auto tune = [&](int vfo, std::int64_t hz, int mode, bool narrow) {
        // Before the display moves to another VFO, the frequency shown so far is kept as the other
        // VFO's. This must precede the change of m_nVfo and ShowFrequency, which replace what is
        // read here.
        if (state.m_nVfo != -1 && state.m_nVfo != vfo && state.HasFrequency()) {
            // The last frequency shown, never the "OFF LINE" text in its place.
            state.m_editOtherVfo = {state.GetFrequency(), {}, false};
            state.Changed(IDC_OTHER_VFO);
        }
        state.m_nVfo = vfo;
        state.ShowFrequency(hz);
        std::uint8_t bcd[5] = {};
        // The first BCD byte travels in the command's second argument and the remaining four as
        // its data. When the conversion yields 0, no frequency is sent.
        if (FrequencyToBcd(hz, state.m_nLowerLimit, state.m_nUpperLimit, bcd) != 0)
            panel.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        const std::uint8_t filter = CivFilterByte(narrow, mode);
        panel.SendCommand(CIV_SET_MODE, static_cast<std::uint8_t>(mode), &filter, false);
    };

    int modeB = 0;
    // B is tuned before A because A borrows B's mode when its own has no code. Each VFO is
    // selected on the radio first, as the frequency and mode commands that follow carry no VFO of
    // their own.
    if (strictlyInside(m_nFreqB)) {
        panel.SendCommand(CIV_VFO, kCivVfoB, nullptr, false);
        state.SetState(PanelButton::VfoB, true);
        modeB = std::max(CivModeCode(ModeText(m_nModeB)), 0);
        tune(1, m_nFreqB, modeB, m_bNarrowB);
    } else {
        state.SetState(PanelButton::VfoB, false);
    }
    if (strictlyInside(m_nFreqA)) {
        panel.SendCommand(CIV_VFO, kCivVfoA, nullptr, false);
        state.SetState(PanelButton::VfoB, false);
        state.SetState(PanelButton::VfoA, true);
        const int modeA = CivModeCode(ModeText(m_nModeA));
        tune(0, m_nFreqA, modeA >= 0 ? modeA : modeB, m_bNarrowA);
    } else {
        state.SetState(PanelButton::VfoA, false);
    }
    state.SetState(PanelButton::Split, m_bSplit);
    panel.SendCommand(CIV_SPLIT, m_bSplit ? kCivSplitOn : kCivSplitOff, nullptr, false);
    // Tuning may have left either VFO selected, so the one to be used is chosen again at the end
    // and the buttons follow it.
    const bool vfoA = m_nVfoInUse == 0;
    panel.SendCommand(CIV_VFO, vfoA ? kCivVfoA : kCivVfoB, nullptr, false);
    state.SetState(PanelButton::VfoB, !vfoA);
    state.SetState(PanelButton::VfoA, vfoA);

    // The old count is cleared first, so minutes left from an earlier schedule cannot end the new
    // recording. With 0 minutes the running flag stays 0, and FindDueSked leaves the recording
    // going.
    m_nRecordMinutesLeft = 0;
    m_bRecordRunning = 0;
    // The minutes are counted only for a recording this schedule started, so
    // that its end never stops a recording that ran before.
    if (m_nRecord != kSkedNoRecord && m_pRecorder && m_pRecorder->StartRecording(m_nRecord == kSkedRecordSql)) {
        m_nRecordMinutesLeft = m_nMinutes;
        m_bRecordRunning = m_nMinutes > 0 ? 1 : 0;
    }
    panel.ReadRadioState(false);
}

} // namespace talvoro
