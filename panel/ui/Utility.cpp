/*
 * Builds the utility page's buttons and check boxes in code and turns clicks into calls on models,
 * dialogs and the main window. Most handlers follow one path: get the main window's interfaces by
 * dynamic_cast from m_pMainDlg, get the services from the accessors, and do nothing if a needed
 * one is absent. Decisions go to short-lived objects made for one click, so between clicks the
 * page keeps just its controls, the print flags and unowned pointers. Printing runs from the check
 * boxes through the flags and the model back into RunPrintJob. The translation and the switch
 * states are filled in at the first show, not in the constructor.
 */
#include "panel/ui/Utility.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/PainterPrintSurface.h"
#include "controls/ui/PathDialog.h"
#include "controls/ui/ProgressDlg.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/Backup.h"
#include "panel/LifecycleCommands.h"
#include "panel/LimitiModel.h"
#include "panel/ListPrinter.h"
#include "panel/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/PrintedLists.h"
#include "platform/qt/PrintDialog.h"
#include "panel/RecordListSource.h"
#include "panel/ui/Limiti.h"
#include "panel/ui/SatelliteWindows.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

CUtility* pUtility = nullptr;

namespace {

// Tooltip string ids by control.
const std::pair<int, unsigned> kTips[] = {
    {IDC_UTILITY_LIMITS, 1063},         {IDC_UTILITY_CONFIGURATION, 1018}, {IDC_UTILITY_BACKUP, 1140},
    {IDC_UTILITY_RESTORE, 1141},        {IDC_UTILITY_STARTUP, 1308},       {IDC_UTILITY_PRINT, 1116},
    {IDC_UTILITY_AUDIO_REC, 1399},      {IDC_UTILITY_PTT, 1400},           {IDC_UTILITY_CUSTOM_KEY, 1405},
    {IDC_UTILITY_RESET_POSITION, 1398},
};

// The progress window of a print job.
class ProgressWindow : public PrintProgress {
public:
    explicit ProgressWindow(QWidget* owner) : m_pOwner(owner) {}
    // Takes the window down even when a print job returns early without calling Close.
    ~ProgressWindow() override { Close(); }

    void Open(const std::string& caption, int lower, int upper) override
    {
        // Expects no dialog to be up: assigning over an earlier one would delete it on the spot,
        // without the deferred deletion that Close uses.
        m_pDlg = std::make_unique<CProgressDlg>();
        m_pDlg->Create(m_pOwner);
        m_pDlg->SetCaption(caption);
        m_pDlg->SetRange(lower, upper, caption);
        m_pDlg->SetStep(1);
    }
    void SetPos(int pos) override
    {
        // A position that comes before Open or after Close is ignored.
        if (m_pDlg)
            m_pDlg->SetPos(pos);
    }
    bool PollCancel() override { return m_pDlg && m_pDlg->PollCancel(); }
    void Close() override
    {
        // Makes a second Close harmless, which the destructor relies on when the job has already
        // closed the window.
        if (!m_pDlg)
            return;
        // The order matters: the window is destroyed first, then release() empties m_pDlg so that
        // only the event loop frees the object, and later calls to SetPos or PollCancel see no
        // dialog.
        m_pDlg->DestroyWindow();
        // Its own calls may still be on the stack.
        m_pDlg.release()->deleteLater();
    }

private:
    QWidget* m_pOwner;
    std::unique_ptr<CProgressDlg> m_pDlg;
};

// The records of a page that keeps them as lines; none from another window.
std::vector<std::string> RecordLinesOf(QWidget* page)
{
    // The cast gives null both for a null page and for a window that is no RecordListSource;
    // either way the list comes out empty.
    const auto* source = dynamic_cast<RecordListSource*>(page);
    return source ? source->RecordLines() : std::vector<std::string>{};
}

std::string ShortDate(const std::tm& t)
{
    // std::tm counts years from 1900 and months from 0, QDate from the real year and 1: tm_year
    // 124, tm_mon 0, tm_mday 5 becomes 5 January 2024.
    const QDate date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    // The date's form follows the system's regional settings, not the program's language table.
    return EncodeText(QLocale::system().toString(date, QLocale::ShortFormat));
}

// The backup and the restore pick their folder with the program's folder
// picker, captioned as the main window, and show the main window's wait cursor.
void AttachToWindows(CBackup& backup, QWidget* page, QWidget* mainDlg, Prompter* prompter)
{
    const std::string caption = mainDlg ? EncodeText(mainDlg->windowTitle()) : std::string();
    // Captures by value, so the callback keeps its own copy of the caption and stays usable after
    // this function returns; page and prompter are copied as pointers and must still exist when it
    // runs.
    backup.m_chooseFolder = [=](const std::string& title, const std::string& start) -> std::optional<std::string> {
        CPathDialog picker(caption, title, start, page);
        picker.SetPrompter(prompter);
        // Cancelling gives nullopt, which the backup can tell apart from a chosen path.
        if (picker.DoModal() != IDOK)
            return std::nullopt;
        return picker.GetPathName();
    };
    // With a main window that is no PanelHost, m_waitCursor keeps the value the backup gave it.
    if (auto* host = dynamic_cast<PanelHost*>(mainDlg))
        backup.m_waitCursor = [host](bool on) { host->SetWaitCursor(on); };
}

// The limits dialog's reads through the main window's commands.
class PanelLimitsRadio : public LimitiRadio {
public:
    explicit PanelLimitsRadio(PanelCommands& commands) : m_commands(commands) {}
    void ReadBandEdges() override { m_commands.SendCommand(0x02, 0, nullptr, true); }
    void ReadRadioState() override { m_commands.ReadRadioState(false); }

private:
    // Held by reference: the commands must outlive this adapter, which OnLimits ensures by keeping
    // it on its stack during the modal dialog.
    PanelCommands& m_commands;
};

} // namespace

CUtility::CUtility() : CTabPageSSL(IDD)
{
    // Registers a control under its id in m_controls, which Button, the tooltips and the signal
    // connections look up, and returns it so that it can go straight into a layout.
    const auto add = [this](QAbstractButton* b, int id) {
        SetControlId(b, id);
        m_controls[id] = b;
        // An auto-default push button in a dialog can be pressed by the Enter key, so this is
        // turned off; check boxes fail the cast and are left alone.
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setAutoDefault(false);
        return b;
    };
    const auto button = [&add](const char* text, int id) { return add(new QPushButton(QString::fromUtf8(text)), id); };
    const auto check = [&add](const char* text, int id) { return add(new QCheckBox(QString::fromUtf8(text)), id); };

    auto* prints = new QGroupBox(QStringLiteral("Prints"));
    auto* printGrid = new QGridLayout(prints);
    printGrid->addWidget(check("Split", IDC_UTILITY_PRINT_SPLIT), 0, 0);
    printGrid->addWidget(check("Skeds", IDC_UTILITY_PRINT_SKEDS), 1, 0);
    printGrid->addWidget(check("Memories", IDC_UTILITY_PRINT_MEMORIES), 2, 0);
    printGrid->addWidget(check("Radio Memories", IDC_UTILITY_PRINT_RADIO_MEMORIES), 3, 0);
    printGrid->addWidget(check("Band Limits", IDC_UTILITY_PRINT_BAND_LIMITS), 4, 0);
    printGrid->addWidget(button("Print", IDC_UTILITY_PRINT), 5, 0);

    auto* backup = new QGroupBox(QStringLiteral("Backup"));
    auto* backupRow = new QVBoxLayout(backup);
    backupRow->addWidget(button("Backup", IDC_UTILITY_BACKUP));
    backupRow->addWidget(button("Restore", IDC_UTILITY_RESTORE));

    auto* launchers = new QVBoxLayout;
    launchers->addWidget(button("Configure band and mode limits", IDC_UTILITY_LIMITS));
    launchers->addWidget(button("Configuration", IDC_UTILITY_CONFIGURATION));
    launchers->addWidget(button("Startup", IDC_UTILITY_STARTUP));
    launchers->addWidget(backup);
    launchers->addStretch();

    auto* windows = new QVBoxLayout;
    windows->addWidget(check("Audio Rec.", IDC_UTILITY_AUDIO_REC));
    windows->addWidget(check("PTT", IDC_UTILITY_PTT));
    windows->addWidget(check("Custom Key", IDC_UTILITY_CUSTOM_KEY));
    windows->addWidget(button("Reset Window Position", IDC_UTILITY_RESET_POSITION));
    windows->addStretch();

    // Installing the layout on the page makes the page the Qt parent of the widgets placed in it,
    // so they are deleted with it; m_controls holds plain pointers and frees nothing.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(launchers);
    layout->addWidget(prints);
    layout->addLayout(windows);

    const std::pair<int, void (CUtility::*)()> actions[] = {
        {IDC_UTILITY_LIMITS, &CUtility::OnLimits},   {IDC_UTILITY_CONFIGURATION, &CUtility::OnConfiguration},
        {IDC_UTILITY_BACKUP, &CUtility::OnBackup},   {IDC_UTILITY_RESTORE, &CUtility::OnRestore},
        {IDC_UTILITY_STARTUP, &CUtility::OnStartup}, {IDC_UTILITY_PRINT, &CUtility::OnPrint},
        {IDC_UTILITY_AUDIO_REC, &CUtility::OnAudioRec}, {IDC_UTILITY_PTT, &CUtility::OnPtt},
        {IDC_UTILITY_CUSTOM_KEY, &CUtility::OnCustomKey},
        {IDC_UTILITY_RESET_POSITION, &CUtility::OnResetWindowPosition},
    };
    // An id in this table must have been added above, because operator[] would otherwise insert a
    // null button. The signal is clicked, which setChecked does not emit, so setting the switches
    // in OnInitDialog does not run their handlers. The print check boxes have no entry; they are
    // read when Print is pressed.
    for (const auto& [id, action] : actions)
        connect(m_controls[id], &QAbstractButton::clicked, this, [this, action = action] { (this->*action)(); });

    // Just the default: another function can be put here to supply the printer without the dialog.
    m_choosePrinter = [](QWidget* parent) { return ShowPrintDialog(parent); };
}

CUtility::~CUtility() = default;

// The pointers are stored, not owned. A null one makes that single service fall back to the
// application's, so the four can be mixed.
void CUtility::SetServices(CIni* ini, CProfile* profile, const CLanguageTable* language, Prompter* prompter)
{
    m_pIni = ini;
    m_pProfile = profile;
    m_pLanguage = language;
    m_pPrompter = prompter;
}

// Resolved at each call: the service from SetServices first, then the one of theApp, and null when
// there is neither. The three accessors below work alike, so callers test the result before
// dereferencing it.
CIni* CUtility::Ini() const
{
    return m_pIni ? m_pIni : theApp ? &theApp->m_ini : nullptr;
}

CProfile* CUtility::Profile() const
{
    return m_pProfile ? m_pProfile : theApp ? &theApp->m_profile : nullptr;
}

const CLanguageTable* CUtility::Language() const
{
    return m_pLanguage ? m_pLanguage : theApp ? &theApp->m_languageTable : nullptr;
}

Prompter* CUtility::Prompts() const
{
    return m_pPrompter ? m_pPrompter : theApp ? &theApp->GetPrompter() : nullptr;
}

// Builds a new model at each call, so it sees the services and main window as they are now. It
// needs all four services, but the main window's interfaces are optional: those it does not
// implement are left out or passed as null.
std::unique_ptr<CUtilityModel> CUtility::Model() const
{
    if (!Ini() || !Profile() || !Language() || !Prompts())
        return nullptr;
    auto model = std::make_unique<CUtilityModel>(*Ini(), *Profile(), *Language(), *Prompts());
    if (auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg))
        model->m_pState = &commands->State();
    model->m_pHost = dynamic_cast<PanelHost*>(m_pMainDlg);
    model->m_pLifecycle = dynamic_cast<LifecycleCommands*>(m_pMainDlg);
    return model;
}

QAbstractButton* CUtility::Button(int id) const
{
    // Uses find, since operator[] would add a null entry for an unknown id.
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QCheckBox* CUtility::CheckBox(int id) const
{
    // Null for an unknown id and also for an id that belongs to a push button.
    return qobject_cast<QCheckBox*>(Button(id));
}

QString CUtility::ToolTip(int id) const
{
    return m_toolTip.GetToolText(Button(id));
}

void CUtility::showEvent(QShowEvent* event)
{
    // The work waits for the first show, so that services and window pointers set after
    // construction are in place; showing the page again does not repeat it.
    if (!m_bInitDone)
        OnInitDialog();
    CTabPageSSL::showEvent(event);
}

bool CUtility::OnInitDialog()
{
    // Set before the work starts, so a show event arriving meanwhile cannot start it a second
    // time.
    m_bInitDone = true;
    // Flags to boxes: print jobs preselected in m_bPrintJobs before the first show appear ticked.
    UpdateData(false);
    const CLanguageTable* language = Language();
    // Without a language table the page keeps the English texts from the constructor and gets no
    // tooltips.
    if (language) {
        TranslateDialog(this, *language);
        m_toolTip.Create(this, language);
        for (const auto& [id, text] : kTips)
            m_toolTip.AddToolId(Button(id), text);
    }
    if (const auto model = Model()) {
        CheckBox(IDC_UTILITY_AUDIO_REC)->setChecked(model->IsWindowShown(kSwitchAudioRec));
        CheckBox(IDC_UTILITY_PTT)->setChecked(model->IsWindowShown(kSwitchPtt));
        CheckBox(IDC_UTILITY_CUSTOM_KEY)->setChecked(model->IsWindowShown(kSwitchCustomKey));
    }
    return true;
}

void CUtility::UpdateData(bool saveAndValidate)
{
    // The job number indexes both kPrintJobs and m_bPrintJobs, so their orders must agree. The box
    // is used without a null test, so each row's id must be that of a check box made in the
    // constructor.
    for (int job = 0; job < kPrintJobCount; ++job) {
        QCheckBox* box = CheckBox(kPrintJobs[job].checkBox);
        if (saveAndValidate)
            m_bPrintJobs[job] = box->isChecked();
        else
            box->setChecked(m_bPrintJobs[job]);
    }
}

void CUtility::OnLimits()
{
    auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (!commands || !Ini() || !Language() || !Prompts())
        return;
    // Declared in order of dependence: the model works on the radio adapter and the dialog on the
    // model. DoModal returns only when the dialog is finished, so these locals last long enough.
    PanelLimitsRadio radio(*commands);
    CLimitiModel model(commands->Bands(), commands->State(), *Ini(), *Language(), *Prompts(), radio);
    CLimiti dialog(model, *Language(), this);
    dialog.DoModal();
}

void CUtility::OnConfiguration()
{
    if (auto* lifecycle = dynamic_cast<LifecycleCommands*>(m_pMainDlg))
        lifecycle->RunSetup();
}

void CUtility::OnBackup()
{
    auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (!commands || !Profile() || !Language() || !Prompts())
        return;
    CBackup backup(commands->State().m_strDataFolder, *Profile(), *Language(), *Prompts());
    AttachToWindows(backup, this, m_pMainDlg, Prompts());
    // The hook has to be in place before OnBackup runs below; OnRestore sets none.
    if (auto* lifecycle = dynamic_cast<LifecycleCommands*>(m_pMainDlg))
        backup.m_saveSettings = [lifecycle] { lifecycle->SaveSettings(); };
    backup.OnBackup();
}

// Shuts the program down only if the restore reports success; after a cancelled or failed one it
// keeps running.
void CUtility::OnRestore()
{
    auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (!commands || !Profile() || !Language() || !Prompts())
        return;
    CBackup backup(commands->State().m_strDataFolder, *Profile(), *Language(), *Prompts());
    AttachToWindows(backup, this, m_pMainDlg, Prompts());
    // The staged files take their places at the next start.
    if (backup.OnRestore())
        if (auto* lifecycle = dynamic_cast<LifecycleCommands*>(m_pMainDlg))
            lifecycle->Shutdown();
}

void CUtility::OnStartup()
{
    auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (!commands)
        return;
    RunStartupEditor(this, commands->State().m_strDataFolder, Language());
}

void CUtility::OnPrint()
{
    // Must come first: the model is handed the flags, not the check boxes, and would otherwise
    // work with the previous selection.
    UpdateData(true);
    if (const auto model = Model())
        model->OnPrint(m_bPrintJobs, [this](PrintJob job) { RunPrintJob(job); });
}

void CUtility::RunPrintJob(PrintJob job)
{
    // kPrintJobCount is the number of jobs, not a job; its case only completes the switch.
    switch (job) {
    case kPrintSplit: PrintSplitList(); break;
    case kPrintSkeds: PrintSkedList(); break;
    case kPrintPcMemories: PrintPcMemories(); break;
    case kPrintRadioMemories: PrintRadioMemories(); break;
    case kPrintBandLimits: PrintBandLimits(); break;
    case kPrintJobCount: break;
    }
}

// Shared frame of the jobs printed from here: it gets a printer, sets up surface, progress window
// and lists, and calls body once. Each call asks for a printer, so two such jobs in a row ask
// twice.
void CUtility::Print(const PrintJobBody& body)
{
    if (!Language() || !Prompts())
        return;
    const std::unique_ptr<QPrinter> printer = m_choosePrinter ? m_choosePrinter(this) : nullptr;
    if (!printer)
        return;
    // These objects live only until body returns, so body must finish printing before that and
    // keep no references. They go in reverse order: the progress window closes before the surface
    // and the printer are released.
    PainterPrintSurface surface(*printer);
    ProgressWindow progress(this);
    CPrintedLists lists(*Language(), *Prompts(), progress, ShortDate);
    body(lists, surface, m_pMainDlg ? EncodeText(m_pMainDlg->windowTitle()) : std::string());
}

void CUtility::PrintSplitList()
{
    // The lines are read inside the callback, so they are collected after the printer is chosen
    // and not at all when the user cancels.
    Print([this](CPrintedLists& lists, PrintSurface& surface, const std::string& title) {
        lists.PrintSplitList(surface, title, RecordLinesOf(m_pSplit));
    });
}

void CUtility::PrintSkedList()
{
    Print([this](CPrintedLists& lists, PrintSurface& surface, const std::string& title) {
        lists.PrintSkedList(surface, title, RecordLinesOf(m_pSkeds));
    });
}

void CUtility::PrintPcMemories()
{
    // This window prints its own list, so the job bypasses Print and its printer choice; a null or
    // unsuitable window is skipped.
    if (auto* list = dynamic_cast<ListPrinter*>(m_pDlgMem))
        list->PrintList();
}

void CUtility::PrintRadioMemories()
{
    if (auto* list = dynamic_cast<ListPrinter*>(m_pDlgMemRadio))
        list->PrintList();
}

void CUtility::PrintBandLimits()
{
    // Checked before Print, so no print dialog opens when there are no bands to read.
    auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (!commands)
        return;
    Print([commands](CPrintedLists& lists, PrintSurface& surface, const std::string& title) {
        const CPanelState& state = commands->State();
        lists.PrintBandLimits(surface, title, commands->Bands(), state.m_nLowerLimit, state.m_nUpperLimit);
    });
}

void CUtility::OnWindowSwitch(WindowSwitch w, int checkBox)
{
    // By the time clicked is emitted the box has already changed, so isChecked gives the new state
    // wanted for the window.
    if (const auto model = Model())
        model->OnWindowSwitch(w, CheckBox(checkBox)->isChecked());
}

void CUtility::OnAudioRec()
{
    OnWindowSwitch(kSwitchAudioRec, IDC_UTILITY_AUDIO_REC);
}

void CUtility::OnPtt()
{
    OnWindowSwitch(kSwitchPtt, IDC_UTILITY_PTT);
}

void CUtility::OnCustomKey()
{
    OnWindowSwitch(kSwitchCustomKey, IDC_UTILITY_CUSTOM_KEY);
}

void CUtility::OnResetWindowPosition()
{
    if (const auto model = Model())
        model->OnResetWindowPosition();
}

} // namespace talvoro
