/*
 * Gives the scan its page: the fields and ticks feed m_settings, and the buttons call m_scan.
 * Scanning collects the controls first, while Stop and Resume go straight to m_scan without
 * reading them. The page also leads to the radio, handing commands and state reads to the panel
 * found through Commands(), which may be null: then nothing is sent and the limits read 0. Setting
 * up happens in the first showEvent that finds the services, and m_bInitialised keeps SaveSettings
 * from running before that.
 */
#include "scanning/ui/Scan.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/LanguageTable.h"
#include "core/ui/WaitWithMessages.h"
#include "panel/LifecycleCommands.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"
#include "scanning/ui/ScanControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

CScan* pScan = nullptr;

namespace {

const ControlTip kTips[] = {
    {IDC_SCAN_START, 1021},    {IDC_SCAN_END, 1022},  {IDC_SCAN_MEMORIES, 1025}, {IDC_SCAN_SCANNING, 1023},
    {IDC_SCAN_STOP, 1024},     {IDC_SCAN_MODE, 1008}, {IDC_SCAN_FILTER, 1009},   {IDC_SCAN_STEP, 1027},
    {IDC_SCAN_RESUME, 1028},   {IDC_SCAN_PRESET, 1383},
};

} // namespace

CScan::CScan() : CScanPage(IDD)
{
    m_btnMemories = MakeScanCheckButton("Scanning memories", IDC_SCAN_MEMORIES);
    auto* scanning = MakeScanPushButton("Scanning", IDC_SCAN_SCANNING);
    auto* stop = MakeScanPushButton("Stop", IDC_SCAN_STOP);
    auto* resume = MakeScanPushButton("Resume Scan.", IDC_SCAN_RESUME);
    auto* preset = MakeScanPushButton("Preset", IDC_SCAN_PRESET);
    // Stop waits for ShowStarted(true), which enables it and disables Scanning and Resume.
    stop->setEnabled(false);

    auto* fields = LayOutRange(new QLabel(QStringLiteral("Start frequency :")),
                               new QLabel(QStringLiteral("End frequency :")), new QLabel(QStringLiteral("Hz")),
                               new QLabel(QStringLiteral("Hz")));
    fields->addWidget(m_btnMemories, 1, 5);
    auto* buttons = new QHBoxLayout;
    for (CButtonST* b : {scanning, stop, resume, preset})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(scanning, &QPushButton::clicked, this, [this] {
        Collect();
        m_scan.OnScanning(m_settings, ModeCode(), m_range.step->currentIndex());
    });
    connect(stop, &QPushButton::clicked, this, [this] { m_scan.OnStop(); });
    connect(resume, &QPushButton::clicked, this, [this] { m_scan.OnResume(); });
    connect(preset, &QPushButton::clicked, this, &CScan::OnPreset);
    connect(m_btnMemories, &QPushButton::clicked, this, &CScan::OnMemories);
}

CScan::~CScan() = default;

bool CScan::OnInitDialog()
{
    // A failure leaves m_bInitialised false, so the next showEvent tries again.
    if (!TakeServices())
        return false;
    TranslateWithTips(kTips);
    FillModeList();
    m_settings.Load(*m_pIni);
    ShowRange(m_range, m_settings);
    m_btnMemories->setChecked(m_settings.memories);
    // Called by hand, because setChecked does not emit clicked and the frequency fields would stay
    // enabled for a stored memory scan.
    OnMemories();
    m_bInitialised = true;
    return true;
}

void CScan::showEvent(QShowEvent* event)
{
    CScanPage::showEvent(event);
    // Later showings fill only the mode list, so what was typed in the fields is not loaded over.
    if (!m_bInitialised)
        OnInitDialog();
    else
        FillModeList();
}

// Esc leaves the page as it is; only the mode list is filled again when next shown.
void CScan::OnCancel()
{
    m_nModeListModel = -1;
}

void CScan::OnMemories()
{
    const bool memories = m_btnMemories->isChecked();
    // Unticked, not just disabled, so a later Collect does not find it ticked. It stays off when
    // the memories tick is removed again.
    if (memories)
        m_range.filter->setChecked(false);
    for (int id : {IDC_SCAN_START, IDC_SCAN_END, IDC_SCAN_MODE, IDC_SCAN_FILTER, IDC_SCAN_STEP, IDC_SCAN_PRESET})
        Control(id)->setEnabled(!memories);
}

void CScan::Collect()
{
    CollectRange(m_range, m_settings);
    m_settings.memories = m_btnMemories->isChecked();
}

int CScan::ModeCode() const
{
    return ModeCodeOf(m_range.mode);
}

void CScan::SaveSettings()
{
    // Before initialisation the controls do not yet show the stored settings, and collecting them
    // would save the wrong values over those.
    if (!m_bInitialised || !m_pIni)
        return;
    Collect();
    m_settings.Save(*m_pIni);
}

void CScan::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    if (PanelCommands* panel = Commands())
        panel->SendCommand(command, sub, data, wait);
}

long long CScan::LowerLimit() const
{
    PanelCommands* panel = Commands();
    return panel ? panel->State().m_nLowerLimit : 0;
}

long long CScan::UpperLimit() const
{
    PanelCommands* panel = Commands();
    return panel ? panel->State().m_nUpperLimit : 0;
}

int CScan::DelayMemory() const
{
    PanelCommands* panel = Commands();
    return panel ? panel->State().m_DelayMemory : 0;
}

void CScan::WaitWithMessages(int ms)
{
    // A negative time is raised to 0; converted as it is, -1 would become 4294967295 ms, about 49
    // days. The qualified name reaches the free function, which this method hides.
    talvoro::WaitWithMessages(unsigned(std::max(ms, 0)));
}

void CScan::ReadRadioState()
{
    if (PanelCommands* panel = Commands())
        panel->ReadRadioState(false);
}

void CScan::Sync()
{
    if (auto* lifecycle = Commands<LifecycleCommands>())
        lifecycle->Sync();
}

void CScan::Refuse(unsigned id, long long lower, long long upper, bool focusEnd)
{
    // The message comes first and the focus after it, on the field the user has to change.
    m_pPrompter->messageBox(m_pTable->FormatId(id, lower, upper), MB_ICONSTOP, 0);
    (focusEnd ? m_range.end : m_range.start)->setFocus();
}

void CScan::UntickFilter()
{
    m_range.filter->setChecked(false);
}

void CScan::ShowStarted(bool started)
{
    Control(IDC_SCAN_SCANNING)->setEnabled(!started);
    Control(IDC_SCAN_RESUME)->setEnabled(!started);
    Control(IDC_SCAN_STOP)->setEnabled(started);
}

} // namespace talvoro
