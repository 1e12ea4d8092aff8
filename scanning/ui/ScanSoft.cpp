/*
 * Connects the software scan, m_scan, with the page's fields, the panel, the recorder and the log
 * file. Scanning and Resume gather the fields into a SoftScanSettings and call StartStopScan,
 * which returns once the scan has ended; until then the scan calls back the host methods in the
 * second half. Messages are pumped meanwhile, so clicks and close requests arrive inside the
 * running scan. Their handlers therefore only ask it to stop, and RunScan finishes a pending
 * close. ScanRunning disables the input fields for that time and restores them by settings and
 * extensions.
 */
#include "scanning/ui/ScanSoft.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/DataFile.h"
#include "core/LanguageTable.h"
#include "core/ui/OperationGate.h"
#include "core/ui/WaitWithMessages.h"
#include "panel/PanelCommands.h"
#include "panel/PanelLifecycle.h"
#include "panel/PanelState.h"
#include "panel/Satellites.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"
#include "scanning/ScanLog.h"
#include "scanning/ScanSteps.h"
#include "scanning/ui/DlgLogSQL.h"
#include "scanning/ui/ScanControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace talvoro {

CScanSoft* pScanSoft = nullptr;

namespace {

const ControlTip kTips[] = {
    {IDC_SOFT_START, 1021},  {IDC_SOFT_END, 1022},     {IDC_SOFT_PAUSE, 1138},  {IDC_SOFT_SCANNING, 1023},
    {IDC_SOFT_MEMORY_MODE, 1324}, {IDC_SOFT_MODE, 1008}, {IDC_SOFT_FILTER, 1009}, {IDC_SOFT_STEP, 1027},
    {IDC_SOFT_RESUME, 1028}, {IDC_SOFT_PAUSE1, 1216},  {IDC_SOFT_PAUSE2, 1289}, {IDC_SOFT_LOG, 1217},
    {IDC_SOFT_RECORD, 1272}, {IDC_SOFT_VIEW_LOG, 1218}, {IDC_SOFT_PRESET, 1383},
};

constexpr unsigned kStrScanning = 1327;
constexpr unsigned kStrStop = 1328;
constexpr unsigned kStrStartFrequency = 1320;
constexpr unsigned kStrEndFrequency = 1321;
constexpr unsigned kStrStartMemory = 1322;
constexpr unsigned kStrEndMemory = 1323;
constexpr unsigned kStrMemoryMode = 1325;
constexpr unsigned kStrFrequencyMode = 1326;
constexpr int kExitButton = 1094;
constexpr int kPauseDigits = 9;

// Pause 1 is the one field built with sign set; Pause and Pause 2 are built without it.
CNumEdit* MakePauseEdit(int id, bool sign)
{
    auto* edit = new CNumEdit;
    SetControlId(edit, id);
    edit->SetOptions(0, ',', '.', 0, kPauseDigits, sign, sign, false);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

CScanSoft::CScanSoft() : CScanPage(IDD)
{
    m_editPause = MakePauseEdit(IDC_SOFT_PAUSE, false);
    m_editPause1 = MakePauseEdit(IDC_SOFT_PAUSE1, true);
    m_editPause2 = MakePauseEdit(IDC_SOFT_PAUSE2, false);
    m_btnLog = MakeScanCheckButton("Log", IDC_SOFT_LOG);
    m_btnRecord = MakeScanCheckButton("Record", IDC_SOFT_RECORD);
    auto* scanning = MakeScanPushButton("Scanning", IDC_SOFT_SCANNING);
    auto* resume = MakeScanPushButton("Resume Scan.", IDC_SOFT_RESUME);
    auto* memoryMode = MakeScanPushButton("Memory Mode", IDC_SOFT_MEMORY_MODE);
    auto* viewLog = MakeScanPushButton("View Log", IDC_SOFT_VIEW_LOG);
    auto* preset = MakeScanPushButton("Preset", IDC_SOFT_PRESET);
    // The order matters: UpdateModeControls takes entries 0 and 1 as the labels and 2 and 3 as the
    // units.
    const std::pair<int, const char*> labels[] = {{IDC_SOFT_START_LABEL, "Start frequency :"},
                                                  {IDC_SOFT_END_LABEL, "End frequency :"},
                                                  {IDC_SOFT_START_UNIT, "Hz"},
                                                  {IDC_SOFT_END_UNIT, "Hz"}};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(labels[i].second));
        SetControlId(m_labels[i], labels[i].first);
    }

    // The range takes grid rows 0 and 1, so the pause fields, Log and Record follow in rows 2 and
    // 3.
    auto* fields = LayOutRange(m_labels[0], m_labels[1], m_labels[2], m_labels[3]);
    fields->addWidget(new QLabel(QStringLiteral("Pause ms")), 2, 0);
    fields->addWidget(m_editPause, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Pause 1")), 2, 3);
    fields->addWidget(m_editPause1, 2, 4);
    fields->addWidget(new QLabel(QStringLiteral("Pause 2")), 3, 3);
    fields->addWidget(m_editPause2, 3, 4);
    fields->addWidget(m_btnLog, 2, 5);
    fields->addWidget(m_btnRecord, 3, 5);
    auto* buttons = new QHBoxLayout;
    for (CButtonST* b : {scanning, resume, memoryMode, viewLog, preset})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(scanning, &QPushButton::clicked, this, &CScanSoft::OnScanning);
    connect(resume, &QPushButton::clicked, this, &CScanSoft::OnResume);
    connect(memoryMode, &QPushButton::clicked, this, &CScanSoft::OnMemoryMode);
    connect(viewLog, &QPushButton::clicked, this, &CScanSoft::OnViewLog);
    connect(preset, &QPushButton::clicked, this, &CScanSoft::OnPreset);
    // Ticking Log decides whether Record is available. clicked() comes from the user's clicks and
    // not from setChecked, so code that sets Log has to update the controls itself.
    connect(m_btnLog, &QPushButton::clicked, this, &CScanSoft::UpdateModeControls);
}

CScanSoft::~CScanSoft()
{
    if (m_log)
        std::fclose(m_log);
}

bool CScanSoft::OnInitDialog()
{
    // After a failure m_bInitialised stays false: SaveSettings writes nothing, and the next
    // showEvent tries again.
    if (!TakeServices() || !Commands())
        return false;
    TranslateWithTips(kTips);
    // The mode list must be filled before ShowSettings, which selects the stored mode among its
    // entries.
    FillModeList();
    m_settings.Load(*m_pIni);
    ShowSettings();
    static_cast<QPushButton*>(Control(IDC_SOFT_SCANNING))->setText(DecodeText(m_pTable->LoadTranslatedString(kStrScanning)));
    EnableExtensionControls();
    // Comes after Load and ShowSettings, since labels and enabled fields depend on the stored
    // memory mode and the Log tick.
    UpdateModeControls();
    m_bInitialised = true;
    return true;
}

void CScanSoft::showEvent(QShowEvent* event)
{
    CScanPage::showEvent(event);
    if (!m_bInitialised) {
        OnInitDialog();
        return;
    }
    // The radio model may have changed while the page was hidden.
    FillModeList();
    // During a scan this would enable fields that ScanRunning has disabled.
    if (!m_scan.Running())
        EnableExtensionControls();
}

// Esc on the page stops a running scan; the page stays.
void CScanSoft::OnCancel()
{
    m_scan.Stop();
}

void CScanSoft::ShowSettings()
{
    ShowRange(m_range, m_settings);
    m_editPause->SetValue(m_settings.pause);
    m_editPause1->SetValue(m_settings.pause1);
    m_editPause2->SetValue(m_settings.pause2);
    m_btnLog->setChecked(m_settings.log);
    m_btnRecord->setChecked(m_settings.record);
}

// The memory mode and timeSql1 have no input field here, so they keep their values in m_settings.
void CScanSoft::Collect()
{
    CollectRange(m_range, m_settings);
    m_settings.pause = static_cast<int>(m_editPause->GetValue());
    m_settings.pause1 = static_cast<int>(m_editPause1->GetValue());
    m_settings.pause2 = static_cast<int>(m_editPause2->GetValue());
    m_settings.log = m_btnLog->isChecked();
    m_settings.record = m_btnRecord->isChecked();
}

void CScanSoft::EnableExtensionControls()
{
    PanelCommands* panel = Commands();
    const bool extensions = panel && panel->State().m_bExtensions;
    // EnableRecord is called after these because Record has further conditions than the
    // extensions.
    for (int id : {IDC_SOFT_PAUSE1, IDC_SOFT_PAUSE2, IDC_SOFT_LOG, IDC_SOFT_VIEW_LOG})
        Control(id)->setEnabled(extensions);
    EnableRecord();
}

// Recording needs the extensions, Log ticked and the recorder.
void CScanSoft::EnableRecord()
{
    PanelCommands* panel = Commands();
    m_btnRecord->setEnabled(panel && panel->State().m_bExtensions && m_btnLog->isChecked() &&
                            panel->State().m_nAudioRecorder != 0);
}

void CScanSoft::UpdateModeControls()
{
    const bool memories = m_settings.memories;
    const unsigned texts[] = {memories ? kStrStartMemory : kStrStartFrequency,
                              memories ? kStrEndMemory : kStrEndFrequency};
    for (int i = 0; i < 2; ++i)
        m_labels[i]->setText(DecodeText(m_pTable->LoadTranslatedString(texts[i])));
    // Memory numbers have no unit, so "Hz" gives way to blanks.
    for (int i = 2; i < 4; ++i)
        m_labels[i]->setText(memories ? QStringLiteral("  ") : QStringLiteral("Hz"));
    // The button names the mode it switches to: in memory mode it offers frequency mode, and the
    // other way round.
    static_cast<QPushButton*>(Control(IDC_SOFT_MEMORY_MODE))
        ->setText(DecodeText(m_pTable->LoadTranslatedString(memories ? kStrFrequencyMode : kStrMemoryMode)));
    for (int id : {IDC_SOFT_MODE, IDC_SOFT_FILTER, IDC_SOFT_STEP, IDC_SOFT_PRESET})
        Control(id)->setEnabled(!memories);
    EnableRecord();
}

void CScanSoft::SaveSettings()
{
    // Before the page was initialised its fields hold no stored values, and collecting them would
    // overwrite the ini's settings with blanks.
    if (!m_bInitialised || !m_pIni)
        return;
    Collect();
    m_settings.Save(*m_pIni);
}

SoftScanSettings CScanSoft::ScanSettings()
{
    // The normalised value goes back into the field before Collect, so the field, m_settings and
    // the scan all have the same Pause 1.
    const int pause1 = CSoftScan::NormalisedPause1(static_cast<int>(m_editPause1->GetValue()));
    m_editPause1->SetValue(pause1);
    Collect();
    SoftScanSettings s;
    s.memories = m_settings.memories;
    s.start = m_settings.start;
    s.end = m_settings.end;
    s.pause = m_settings.pause;
    s.pause1 = m_settings.pause1;
    s.pause2 = m_settings.pause2;
    // The step goes by its place in the list, which FillStepList fills in the order of kScanSteps;
    // the mode goes by its text and is -1 when that is not a known mode name.
    s.stepHz = ScanStepHz(m_range.step->currentIndex());
    s.modeCode = ModeCodeOf(m_range.mode);
    s.narrow = m_settings.narrow;
    s.log = m_settings.log;
    s.record = m_settings.record;
    s.timeSql1 = m_settings.timeSql1;
    return s;
}

// Returns false when no scan runs, so there is nothing to wait for. With true the close is
// pending: the RunScan further up the call stack closes the main window after the scan has ended.
bool CScanSoft::CloseAfterScan()
{
    if (!m_scan.Running())
        return false;
    m_bCloseAfterScan = true;
    m_scan.Stop();
    return true;
}

// Blocks until the scan has ended. The exchange clears the request, so a later scan does not close
// the window again, and the queued call runs close() from the event loop, after this handler has
// returned.
void CScanSoft::RunScan(long long point)
{
    m_scan.StartStopScan(ScanSettings(), point);
    // A close asked for during the scan comes once the scan has ended.
    if (std::exchange(m_bCloseAfterScan, false))
        QMetaObject::invokeMethod(m_pMainDlg, &QWidget::close, Qt::QueuedConnection);
}

void CScanSoft::OnScanning()
{
    // This click is handled inside the running StartStopScan, so it must stop that scan and not
    // start a second one within it.
    if (m_scan.Running()) {
        m_scan.Stop();
        return;
    }
    RunScan(0);
}

void CScanSoft::OnResume()
{
    if (m_scan.Running())
        return;
    PanelCommands* panel = Commands();
    // Read first, so that the resume point is worked out from the frequency the panel holds after
    // this call.
    panel->ReadRadioState(false);
    RunScan(m_scan.ResumePoint(ScanSettings(), panel->State().GetFrequency()));
}

void CScanSoft::OnMemoryMode()
{
    // The typed values go into m_settings first, because the start and end fields are then
    // overwritten with what SwitchScanMode leaves there.
    Collect();
    m_settings.SwitchScanMode(*m_pIni);
    m_range.start->SetValue(double(m_settings.start));
    m_range.end->SetValue(double(m_settings.end));
    UpdateModeControls();
}

void CScanSoft::OnViewLog()
{
    CDlgLogSQL dialog(m_strFile, Commands(), m_range.mode, m_range.filter, *m_pTable, this);
    dialog.SetOwner(this);
    dialog.DoModal();
}

// SoftScanHost ------------------------------------------------------------------

void CScanSoft::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    Commands()->SendCommand(command, sub, data, wait);
}

void CScanSoft::SetMode(int modeCode, bool narrow)
{
    // The Mode menu's command, with the scan's filter on the Filter button.
    PanelCommands* panel = Commands();
    // SetMode has no filter argument, so the Filter state has to be set before the call.
    panel->State().SetState(PanelButton::Filter, narrow);
    panel->SetMode(modeCode);
}

void CScanSoft::PumpMessages()
{
    // The namespace is needed: the plain name finds this member, which hides the free function.
    talvoro::PumpMessages(this);
}

bool CScanSoft::CloseRequested() const
{
    // True for a close put off by CloseAfterScan as well as for a panel that is already closing.
    return m_bCloseAfterScan || Commands()->State().m_bClosing != 0;
}

std::uint32_t CScanSoft::TickMs() const
{
    // Cut to 32 bits, the count wraps after 4,294,967,296 ms, about 49.7 days. The difference of
    // two ticks taken in unsigned 32-bit arithmetic stays right across the wrap.
    return static_cast<std::uint32_t>(NowMs());
}

std::tm CScanSoft::UtcNow() const
{
    return WallClock().ProgramUtc(std::time(nullptr), Commands()->State().m_nUtcOffset);
}

bool CScanSoft::SquelchClosed() const
{
    // Only the value 1 counts as closed.
    return Commands()->State().m_bSquelchClosed == 1;
}

std::string CScanSoft::SMeterText() const
{
    return Commands()->State().m_strSMeterText;
}

long long CScanSoft::LowerLimit() const
{
    return Commands()->State().m_nLowerLimit;
}

long long CScanSoft::UpperLimit() const
{
    return Commands()->State().m_nUpperLimit;
}

int CScanSoft::Delay() const
{
    return Commands()->State().m_Delay;
}

bool CScanSoft::Extensions() const
{
    return Commands()->State().m_bExtensions != 0;
}

void CScanSoft::ShowFrequency(long long hz)
{
    Commands()->State().ShowFrequency(hz);
}

void CScanSoft::UpdateFrequencyScale(long long start, long long end, long long hz)
{
    // The range fields are made for nine digits, so their largest value, 999,999,999, fits an int;
    // the current frequency stays a long long.
    Commands()->UpdateFrequencyScale(static_cast<int>(start), static_cast<int>(end), hz);
}

void CScanSoft::ReadRadioState()
{
    Commands()->ReadRadioState(false);
}

void CScanSoft::EnablePolling(bool on)
{
    Commands()->EnablePolling(on);
}

bool CScanSoft::LinkLost() const
{
    return Commands()->State().m_bOffLine != 0;
}

int CScanSoft::StartRecording(bool append)
{
    return Commands()->Audio().StartStopRecording(true, kScanLogWave, Commands()->State().m_strDataFolder, append,
                                                  false);
}

void CScanSoft::StopRecording()
{
    Commands()->Audio().StartStopRecording(false, "AUTO", {}, false, false);
}

void CScanSoft::PauseRecording(bool pause)
{
    Commands()->Audio().PauseRecorder(pause);
}

long long CScanSoft::RecordingPosition() const
{
    return Commands()->Audio().RecorderPosition();
}

bool CScanSoft::RecordOnlyOnSquelch() const
{
    return Commands()->Audio().IsRecordOnSquelch();
}

void CScanSoft::SetRecordOnlyOnSquelch(bool on)
{
    Commands()->Audio().SetRecordOnSquelch(on);
}

bool CScanSoft::OpenLog(bool append)
{
    // Closing first writes out what is still buffered, before the file is read, and keeps a second
    // open from leaking the handle.
    CloseLog();
    if (append) {
        // Lines are never added to a file that is not a scan log.
        std::string bytes;
        // A file that cannot be read skips the check; the append below then decides whether the
        // log opens.
        if (ReadWholeFile(m_strFile, bytes)) {
            if (const DataFileCheck check = CheckDataFile(m_strFile, bytes, kTildeDataFile); check.unreadable) {
                m_pPrompter->messageBox(check.Message(m_strFile, *m_pTable), MB_ICONSTOP, 0);
                // After the message there are two ways on: a refusal leaves the file alone and
                // opens no log, otherwise the file is started anew.
                if (check.RefuseSave())
                    return false;
                append = false;
            }
        }
    }
    if (!append) {
        // "wb" empties an existing file.
        m_log = std::fopen(m_strFile.c_str(), "wb");
        return m_log != nullptr;
    }
    // An existing log only; its first new line never joins an unended last one.
    const int fd = OpenDataFileToAppend(m_strFile, kScanLogLineEnd, false);
    // On success the stream owns the descriptor and fclose closes it; only when fdopen fails must
    // it be closed here.
    m_log = fd < 0 ? nullptr : ::fdopen(fd, "ab");
    if (fd >= 0 && !m_log)
        ::close(fd);
    return m_log != nullptr;
}

bool CScanSoft::WriteLog(const std::string& line, std::string* error)
{
    // Each line is flushed at once, so a write failure such as a full disk shows at the line it
    // hits and not at a later one. The error text is set on failure only.
    if (m_log && std::fwrite(line.data(), 1, line.size(), m_log) == line.size() && std::fflush(m_log) == 0)
        return true;
    *error = FileErrorText(m_strFile, std::strerror(errno));
    return false;
}

void CScanSoft::CloseLog()
{
    if (m_log)
        std::fclose(m_log);
    // The null marks the log as closed, so closing again, or the destructor, does not fclose it
    // twice.
    m_log = nullptr;
}

void CScanSoft::Message(unsigned id, long long arg1, long long arg2, const std::string& text)
{
    // A text takes precedence: when one is given, the two numbers are not used.
    const std::string shown = text.empty() ? m_pTable->FormatId(id, arg1, arg2) : m_pTable->FormatString1(id, text);
    m_pPrompter->messageBox(shown, MB_ICONSTOP, 0);
}

void CScanSoft::Focus(ScanFocus control)
{
    switch (control) {
    case ScanFocus::Start: m_range.start->setFocus(); break;
    case ScanFocus::End: m_range.end->setFocus(); break;
    case ScanFocus::Pause: m_editPause->setFocus(); break;
    case ScanFocus::None: break;
    }
}

void CScanSoft::UntickRecord()
{
    m_btnRecord->setChecked(false);
}

void CScanSoft::UntickFilter()
{
    m_range.filter->setChecked(false);
}

void CScanSoft::ScanRunning(bool running)
{
    CPanelState& state = Commands()->State();
    // The panel's exit button is off for the length of the scan.
    state.m_bExitEnabled = !running;
    state.Changed(kExitButton);
    // After a scan this enables every control listed, and the calls at the end disable again what
    // does not apply: in memory mode, for example, Mode, Filter and Step come on here and
    // UpdateModeControls turns them off. Those calls must therefore stay after this loop.
    for (int id : {IDC_SOFT_START, IDC_SOFT_END, IDC_SOFT_PAUSE, IDC_SOFT_MODE, IDC_SOFT_FILTER, IDC_SOFT_STEP,
                   IDC_SOFT_RESUME, IDC_SOFT_PAUSE1, IDC_SOFT_PAUSE2, IDC_SOFT_LOG, IDC_SOFT_VIEW_LOG,
                   IDC_SOFT_RECORD, IDC_SOFT_MEMORY_MODE})
        Control(id)->setEnabled(!running);
    auto* scanning = static_cast<QPushButton*>(Control(IDC_SOFT_SCANNING));
    scanning->setText(DecodeText(m_pTable->LoadTranslatedString(running ? kStrStop : kStrScanning)));
    // Stop acts at once, inside the scan's waits.
    SetActsAtOnce(scanning, running);
    if (running)
        return;
    EnableExtensionControls();
    Control(IDC_SOFT_MEMORY_MODE)->setEnabled(true);
    Control(IDC_SOFT_RESUME)->setEnabled(true);
    UpdateModeControls();
}

} // namespace talvoro
