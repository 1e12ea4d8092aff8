/*
 * Runs the modal dialog in which scan presets are edited and one is chosen. Save, Delete and a
 * click on a heading change m_list and then refill the grid, so data row r of the grid stays row r
 * of the list. The dialog writes the file in Write, which Select and Abort both call before they
 * end the run. Select ends it with 1 after setting the chosen values, Abort with 2, the result on
 * which RunScanPresets leaves the page's fields alone.
 */
#include "scanning/ui/ScanPreset.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "core/LanguageTable.h"
#include "core/ui/DataTextEdit.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"
#include "scanning/ScanSteps.h"
#include "scanning/ui/ScanControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {

constexpr unsigned kFirstHeading = 650;
// The mode a new preset starts with when the list has it (FM).
constexpr int kDefaultModeIndex = 5;

const std::pair<int, unsigned> kTips[] = {
    {IDC_PRESET_DESCRIPTION, 650}, {IDC_PRESET_START, 1387}, {IDC_PRESET_END, 1388},
    {IDC_PRESET_MODE, 1008},       {IDC_PRESET_FILTER, 1009}, {IDC_PRESET_STEP, 1027},
    {IDC_PRESET_ABORT, 1319},      {IDC_PRESET_SELECT, 1384}, {IDC_PRESET_SAVE, 1385},
    {IDC_PRESET_DELETE, 1386},     {IDC_PRESET_NEW, 1389},
};

// Compares whole texts. The -1 for no match clears the list's selection in ShowRow, so a preset
// whose mode the radio lacks shows no mode instead of another one.
int FindTextNoCase(const QComboBox* list, const std::string& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).compare(DecodeText(text), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// The ini, language table and prompter are kept as references and must outlive the dialog.
CScanPreset::CScanPreset(std::string path, std::vector<std::string> modes, long long lower, long long upper,
                         CIni& ini, const CLanguageTable& language, Prompter& prompter, QWidget* parent)
    : CMyFontDialog(IDD, parent)
    , m_strPath(std::move(path))
    , m_modes(std::move(modes))
    , m_nLower(lower)
    , m_nUpper(upper)
    , m_ini(ini)
    , m_language(language)
    , m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Talvoro - ScanPreset"));
    setSizeGripEnabled(true);
    m_grid = new CMyGridCtrl;
    m_grid->SetControlId(IDC_PRESET_GRID);
    SetControlId(m_grid, IDC_PRESET_GRID);
    m_editDescription = new QLineEdit;
    SetControlId(m_editDescription, IDC_PRESET_DESCRIPTION);
    LimitToDataText(m_editDescription, [this](const std::string& c) {
        m_prompter.messageBox(DataCharacterMessage(m_language, c), MB_OK | MB_ICONEXCLAMATION, 0);
    });

    auto* select = MakeIdButton("Select", IDC_PRESET_SELECT);
    auto* save = MakeIdButton("Save", IDC_PRESET_SAVE);
    auto* remove = MakeIdButton("Delete", IDC_PRESET_DELETE);
    auto* add = MakeIdButton("New", IDC_PRESET_NEW);
    auto* abort = MakeIdButton("Abort", IDC_PRESET_ABORT);
    // Push buttons in a QDialog are auto-default, so Enter would press one of them. With that off,
    // Enter is left to the dialog and reaches OnOK.
    for (QPushButton* b : {select, save, remove, add, abort})
        b->setAutoDefault(false);

    auto* editor = new QGridLayout;
    editor->addWidget(new QLabel(QStringLiteral("Description")), 0, 0);
    editor->addWidget(m_editDescription, 0, 1, 1, 5);
    editor->addWidget(new QLabel(QStringLiteral("Start Fr.")), 1, 0);
    editor->addWidget(m_range.start, 1, 1);
    editor->addWidget(new QLabel(QStringLiteral("End Fr.")), 1, 2);
    editor->addWidget(m_range.end, 1, 3);
    editor->addWidget(new QLabel(QStringLiteral("Mode")), 2, 0);
    editor->addWidget(m_range.mode, 2, 1);
    editor->addWidget(m_range.filter, 2, 2);
    editor->addWidget(new QLabel(QStringLiteral("Step")), 2, 3);
    editor->addWidget(m_range.step, 2, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, save, remove, select, abort})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(editor);
    layout->addLayout(buttons);

    connect(select, &QPushButton::clicked, this, &CScanPreset::OnSelect);
    connect(save, &QPushButton::clicked, this, &CScanPreset::OnSave);
    connect(remove, &QPushButton::clicked, this, &CScanPreset::OnDelete);
    connect(add, &QPushButton::clicked, this, &CScanPreset::OnNew);
    connect(abort, &QPushButton::clicked, this, &CScanPreset::OnAbort);
    m_grid->SetNotifyHandler([this](const GridNotification& n) { return OnGridNotify(n.code, n.row, n.col); });
}

QWidget* CScanPreset::Control(int id) const
{
    return FindControl(this, id);
}

bool CScanPreset::ChosenNarrow() const
{
    return m_range.filter->isChecked();
}

bool CScanPreset::OnInitDialog()
{
    TranslateDialog(this, m_language);
    m_toolTip.Create(this, &m_language);
    for (const auto& [id, text] : kTips)
        m_toolTip.AddToolId(Control(id), text);

    SetUpListGrid(m_grid, kPresetColumns, kFirstHeading, m_language);

    // The modes go in before OnNew, which selects one of them by index.
    for (const std::string& mode : m_modes)
        m_range.mode->addItem(DecodeText(mode));
    // The editor is reset before loading, so with no presets the dialog opens on a blank entry;
    // otherwise ShowRow(0) overwrites it below.
    OnNew();
    m_list.Load(m_strPath, m_ini);
    if (const std::string text = m_list.m_fileCheck.Message(m_strPath, m_language); !text.empty())
        m_prompter.messageBox(text, MB_ICONSTOP, 0);
    FillGrid();
    if (!m_list.Rows().empty()) {
        SelectRow(0);
        ShowRow(0);
    }
    return true;
}

void CScanPreset::FillGrid()
{
    ShowGridRows(m_grid, m_list.Rows());
}

void CScanPreset::SelectRow(int row)
{
    if (row < 0 || row >= int(m_list.Rows().size()))
        return;
    SelectGridRow(m_grid, row);
}

// The row indexes m_list, not the grid: 0 is the first preset. A row out of range leaves the
// editor as it is.
void CScanPreset::ShowRow(int row)
{
    if (row < 0 || row >= int(m_list.Rows().size()))
        return;
    const ScanPresetEditor e = CScanPresetList::EditorOf(m_list.Rows()[std::size_t(row)]);
    m_editDescription->setText(DecodeText(e.description));
    m_range.start->SetValue(double(e.start));
    m_range.end->SetValue(double(e.end));
    m_range.mode->setCurrentIndex(FindTextNoCase(m_range.mode, e.mode));
    m_range.step->setCurrentIndex(FindTextNoCase(m_range.step, e.step));
    m_range.filter->setChecked(e.narrow);
}

ScanPresetEditor CScanPreset::Editor() const
{
    ScanPresetEditor e;
    e.description = EncodeDataText(m_editDescription->text());
    CollectRange(m_range, e);
    return e;
}

void CScanPreset::Message(unsigned id, long long a, long long b)
{
    m_prompter.messageBox(m_language.FormatId(id, a, b), MB_ICONSTOP, 0);
}

// Returns true for a valid range. Otherwise it shows the message with the radio's limits and puts
// the focus on the end field when the end is out of limits, on the start field for every other
// refusal.
bool CScanPreset::CheckRange(long long start, long long end)
{
    const unsigned id = CheckScanRange(start, end, m_nLower, m_nUpper);
    if (id == 0)
        return true;
    Message(id, m_nLower, m_nUpper);
    (id == kStrScanEndOutOfLimits ? m_range.end : m_range.start)->setFocus();
    return false;
}

void CScanPreset::OnSave()
{
    const ScanPresetEditor e = Editor();
    const auto result = m_list.Save(e, m_nLower, m_nUpper);
    if (result.message == kStrDescriptionNotValid) {
        Message(result.message);
        m_editDescription->setFocus();
        return;
    }
    // What is left is a refusal of the range; CheckRange tests the same start and end to show the
    // message and set the focus.
    if (result.message != 0) {
        CheckRange(e.start, e.end);
        return;
    }
    FillGrid();
    SelectRow(result.row);
}

// Resets the editor only. The list gets a new entry when Save is pressed, not here.
void CScanPreset::OnNew()
{
    m_editDescription->clear();
    m_range.start->SetValue(0);
    m_range.end->SetValue(0);
    m_range.filter->setChecked(false);
    // Index 5 is the sixth entry, so a list of five modes or fewer keeps its current selection.
    if (m_range.mode->count() > kDefaultModeIndex)
        m_range.mode->setCurrentIndex(kDefaultModeIndex);
    m_range.step->setCurrentIndex(kDefaultScanStep);
    m_editDescription->setFocus();
}

void CScanPreset::OnDelete()
{
    // The description in the editor decides what is deleted, not the row selected in the grid. It
    // is encoded as in Editor(), so it compares with what Save was given.
    const std::string description = EncodeDataText(m_editDescription->text());
    // The row is looked up first, since after Delete the description can no longer be found.
    const int row = m_list.Find(description);
    const int next = m_list.Delete(description);
    FillGrid();
    if (next < 0)
        return;
    SelectRow(next);
    if (row > 0) // after the first row the editor keeps its text
        ShowRow(next);
}

// Returns false when the file could not be written; both callers then keep the dialog open, so the
// edits are not lost.
bool CScanPreset::Write()
{
    const DataFileSave save = m_list.Write(m_strPath, m_ini);
    if (save.saved) {
        // A successful save can still have something to tell, shown as information and not as an
        // error.
        if (const std::string text = save.Message(m_strPath, m_language); !text.empty())
            m_prompter.messageBox(text, MB_ICONINFORMATION, 0);
        return true;
    }
    m_prompter.messageBox(m_language.FormatString1(kStrUnableToSave, FileErrorText(m_strPath, save.error)),
                          MB_ICONSTOP, 0);
    return false;
}

// Takes the editor's values, whether or not they were saved as a preset; Write stores the list,
// not the editor. A refused range or a failed write leaves the dialog open and the chosen values
// unset.
void CScanPreset::OnSelect()
{
    const long long start = static_cast<long long>(m_range.start->GetValue());
    const long long end = static_cast<long long>(m_range.end->GetValue());
    if (!CheckRange(start, end) || !Write())
        return;
    m_nChosenStart = start;
    m_nChosenEnd = end;
    m_strChosenStep = EncodeText(m_range.step->currentText());
    m_strChosenMode = EncodeText(m_range.mode->currentText());
    EndDialog(1);
}

// Leaves without a choice but still writes the list, so saved and deleted presets persist. Values
// typed but not saved are dropped.
void CScanPreset::OnAbort()
{
    if (Write())
        EndDialog(2);
}

// Enter takes the editor's values as Select does, so the opener never
// applies values Select did not set.
void CScanPreset::OnOK()
{
    OnSelect();
}

void CScanPreset::closeEvent(QCloseEvent* event)
{
    // While the run is ending, the close goes through. Any other close is refused first and
    // treated as Abort, so a failed write keeps the window open.
    if (IsEndingItsRun()) {
        CMyFontDialog::closeEvent(event);
        return;
    }
    event->ignore();
    OnAbort();
}

int CScanPreset::OnGridNotify(int code, int row, int col)
{
    if (code == NM_CLICK && row == 0) {
        m_list.Sort(col, -1);
        FillGrid();
    } else if (code == GVN_SELCHANGED && row > 0) {
        // Grid row 0 is the heading, so grid row 3 shows row 2 of the list.
        ShowRow(row - 1);
    }
    return 0;
}

} // namespace talvoro
