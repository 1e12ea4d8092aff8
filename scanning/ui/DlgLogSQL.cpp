/*
 * Lists the scan log in a grid, tunes the radio to a chosen line and plays its stretch of the
 * recording. OnInitDialog opens the log and loads the first batch; a zero timer brings the rest
 * through ShowMoreRows, with heading clicks queued in m_pendingSorts until the load ends. Select
 * keeps m_nSelected, counted without the heading row, and Activate and Play work on it. Playback
 * ends in event(), where the recorder's done event turns Stop back into Play. The recorder is the
 * global pAudioRecorder, which may be null.
 */
#include "scanning/ui/DlgLogSQL.h"

#include "audio/ui/AudioRecorder.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "core/LanguageTable.h"
#include "core/ui/TranslateDialog.h"
#include "link/CivFrame.h"
#include "panel/FrameSender.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/qt/TextCodec.h"
#include "scanning/SoftScan.h"
#include "scanning/ui/ScanControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace talvoro {

namespace {

constexpr unsigned kFirstHeading = 602;
constexpr unsigned kStrPlay = 1277;
constexpr unsigned kStrPlayTip = 1274;
constexpr unsigned kStrStopTip = 1278;
constexpr int kRecorderSlider = 1204;
// The rows read into the grid in one step of a big log's loading.
constexpr std::size_t kRowsPerStep = 1000;

const std::pair<int, unsigned> kTips[] = {
    {IDC_LOG_ACTIVATE, 1273}, {IDC_LOG_PLAY, 1274}, {IDC_LOG_CLOSE, 1275}, {IDC_LOG_PRINT, 1276}};

} // namespace

CDlgLogSQL::CDlgLogSQL(std::string logPath, PanelCommands* panel, const QComboBox* modes, const CButtonST* filter,
                       const CLanguageTable& language, QWidget* parent)
    : CMyFontDialog(IDD, parent)
    , m_strLogPath(std::move(logPath))
    , m_panel(panel)
    , m_modes(modes)
    , m_filter(filter)
    , m_language(language)
    , m_grid(new CMyGridCtrl)
    , m_list(*m_grid)
{
    setWindowTitle(QStringLiteral("Talvoro - ScanLog"));
    setSizeGripEnabled(true);
    m_grid->SetControlId(IDC_LOG_GRID);
    SetControlId(m_grid, IDC_LOG_GRID);
    auto* activate = MakeIdButton("Activate", IDC_LOG_ACTIVATE);
    m_btnPlay = MakeIdButton("Play", IDC_LOG_PLAY);
    auto* print = MakeIdButton("Print", IDC_LOG_PRINT);
    auto* close = MakeIdButton("Close", IDC_LOG_CLOSE);
    // Qt makes a dialog's push buttons auto-default, so the focused one would take Enter; with
    // that off, Enter stays with Activate.
    for (QPushButton* b : {activate, m_btnPlay, print, close})
        b->setAutoDefault(false);
    activate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {activate, m_btnPlay, print, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(activate, &QPushButton::clicked, this, &CDlgLogSQL::OnOK);
    connect(m_btnPlay, &QPushButton::clicked, this, &CDlgLogSQL::OnPlay);
    connect(print, &QPushButton::clicked, this, &CDlgLogSQL::OnPrint);
    connect(close, &QPushButton::clicked, this, &CDlgLogSQL::OnCancel);
    m_grid->SetNotifyHandler([this](const GridNotification& n) { return OnGridNotify(n.code, n.row, n.col); });
    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, &CDlgLogSQL::ShowMoreRows);
}

bool CDlgLogSQL::OnInitDialog()
{
    TranslateDialog(this, m_language);
    m_toolTip.Create(this, &m_language);
    for (const auto& [id, text] : kTips)
        m_toolTip.AddToolId(FindControl(this, id), text);
    SetUpListGrid(m_grid, kLogColumns, kFirstHeading, m_language);
    m_grid->AutoSize();
    ShowPlayButton(false);
    m_list.Open(m_strLogPath);
    // The first batch loads at once, so Select(0) finds its row unless the log is empty.
    ShowMoreRows();
    Select(0);
    return true;
}

// One step of the loading: the next rows of the log added to the grid and
// sized to their texts (the columns widened to them), then the next step
// after the events that came meanwhile. At the end the heading clicks made
// meanwhile sort the rows.
void CDlgLogSQL::ShowMoreRows()
{
    // Drawing held: a size set does not lay out the scroll bars again.
    m_grid->SetRedraw(false);
    // Read before LoadMore appends: with only the heading row it is 1, so 1000 new rows are sized
    // as 1 to 1000 and the next batch starts at 1001. If nothing was added, the last row is first
    // - 1, an empty range.
    const int first = m_grid->GetRowCount();
    m_grid->AutoSizeRows(first, first + int(m_list.LoadMore(kRowsPerStep)) - 1);
    m_grid->SetRedraw(true);
    if (m_list.Loading()) {
        m_loadTimer->start(0);
        return;
    }
    if (m_pendingSorts.empty())
        return;
    // The queue is emptied before the sorting and replayed in click order, so the last heading
    // clicked sorts last.
    for (int col : std::exchange(m_pendingSorts, {}))
        m_list.Sort(col);
    Select(m_nSelected);
}

void CDlgLogSQL::Select(int row)
{
    const bool recorder = m_panel && m_panel->State().m_nAudioRecorder != 0;
    // A row out of range keeps the old selection; on an empty log m_nSelected stays -1.
    if (row >= 0 && row < m_list.RowCount()) {
        m_nSelected = row;
        SelectGridRow(m_grid, row);
    }
    // During playback the button is Stop and must stay enabled whatever line is selected; event()
    // calls Select again at the end to set it for Play.
    if (!RecorderPlaying())
        m_btnPlay->setEnabled(recorder && m_list.Playable(m_nSelected));
}

int CDlgLogSQL::OnGridNotify(int code, int row, int col)
{
    // Grid row 0 is the heading, so grid row 5 is row 4 of the list. Sorting waits while rows are
    // still being appended.
    if (code == NM_CLICK && row == 0 && Loading()) {
        m_pendingSorts.push_back(col);
    } else if (code == NM_CLICK && row == 0) {
        m_list.Sort(col);
        // The selection keeps its row number, not its line, so Play is set anew for the line the
        // sort put there.
        Select(m_nSelected);
    } else if ((code == NM_CLICK || code == GVN_SELCHANGED) && row > 0) {
        Select(row - 1);
    }
    return 0;
}

void CDlgLogSQL::TuneToRow(int row)
{
    if (!m_panel || row < 0 || row >= m_list.RowCount())
        return;
    CPanelState& state = m_panel->State();
    const long long hz = m_list.Value(row);
    // A frequency outside the panel's limits is not sent; the radio's state is still read below.
    if (hz >= state.m_nLowerLimit && hz <= state.m_nUpperLimit) {
        m_panel->SendCommand(CIV_VFO, kCivVfoA, nullptr, false);
        state.ShowFrequency(hz);
        std::uint8_t bcd[5];
        CSoftScan::FrequencyToBcd(hz, bcd);
        // The lowest BCD pair travels in the sub-command's place and the other four bytes as data.
        m_panel->SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        const int mode = ModeCodeOf(m_modes);
        if (mode >= 0) {
            const std::uint8_t filter = CivFilterByte(m_filter->isChecked(), mode);
            m_panel->SendCommand(CIV_SET_MODE, std::uint8_t(mode), &filter, false);
        }
    }
    m_panel->ReadRadioState(false);
}

// Activate (the dialog's default button).
void CDlgLogSQL::OnOK()
{
    // The base class is not called, so the dialog stays open for further lines.
    TuneToRow(m_nSelected);
}

bool CDlgLogSQL::RecorderPlaying() const
{
    return pAudioRecorder && pAudioRecorder->IsPlayDown();
}

void CDlgLogSQL::EnableRecorderSlider(bool enable)
{
    if (!pAudioRecorder)
        return;
    if (QWidget* slider = pAudioRecorder->findChild<QWidget*>(QStringLiteral("id%1").arg(kRecorderSlider)))
        slider->setEnabled(enable);
}

void CDlgLogSQL::StopPlayback()
{
    if (!pAudioRecorder)
        return;
    // A first argument of 0 stops, 1 starts. The button is left alone here: it changes back when
    // the done event arrives.
    pAudioRecorder->StartStopPlayback(0, "AUTO", {}, 0, 0, nullptr);
    EnableRecorderSlider(true);
}

void CDlgLogSQL::ShowPlayButton(bool playing)
{
    m_btnPlay->setText(playing ? QStringLiteral("Stop") : DecodeText(m_language.LoadTranslatedString(kStrPlay)));
    m_toolTip.AddToolId(m_btnPlay, playing ? kStrStopTip : kStrPlayTip);
}

void CDlgLogSQL::OnPlay()
{
    if (RecorderPlaying()) {
        StopPlayback();
        return;
    }
    if (!pAudioRecorder || !m_panel || !m_list.Playable(m_nSelected))
        return;
    ShowPlayButton(true);
    const int error = pAudioRecorder->StartStopPlayback(
        1, kScanLogWave, m_panel->State().m_strDataFolder, static_cast<unsigned>(m_list.AudioOffset(m_nSelected)),
        static_cast<unsigned>(m_list.AudioLength(m_nSelected)), this);
    if (error == 0) {
        EnableRecorderSlider(false);
        return;
    }
    // Nothing plays, so no end will come: the button is Play again at once.
    ShowPlayButton(false);
    if (Prompter* prompter = m_language.GetPrompter())
        prompter->messageBox(m_language.FormatId(kStrAudioDeviceError, error), MB_ICONSTOP, 0);
}

bool CDlgLogSQL::event(QEvent* event)
{
    if (event->type() == kAudioPlayDoneEvent) {
        ShowPlayButton(false);
        EnableRecorderSlider(true);
        Select(m_nSelected);
    }
    return CMyFontDialog::event(event);
}

void CDlgLogSQL::OnPrint()
{
    // The cast looks for the window behind the same object as the panel interface; a null panel,
    // or one that is no widget, gives an empty caption.
    const QWidget* main = dynamic_cast<QWidget*>(m_panel);
    const std::string caption = main ? EncodeText(main->windowTitle()) : std::string();
    m_grid->SetPrintHeader(m_language.FormatText("%s  ----  ScanLog", caption));
    m_grid->SetWysiwygPrinting(true);
    m_grid->Print();
}

void CDlgLogSQL::OnCancel()
{
    // Stopped before closing, since the recorder was given this dialog when playback started.
    if (RecorderPlaying())
        StopPlayback();
    CMyFontDialog::OnCancel();
}

} // namespace talvoro
