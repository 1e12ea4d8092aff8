/*
 * Lets the user edit, store and apply split presets, with the widgets here and the rules in a
 * CSplitPresets object. The constructor only builds widgets; OnInitDialog creates the logic object
 * and loads the presets. From then on each user action takes the same path: Collect copies the
 * fields into the logic, one operation runs there, and Refresh writes the resulting state back.
 * Handlers do nothing while the logic object is null, and Collect and Refresh themselves need it
 * to exist.
 */
#include "panel/ui/Split.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/ui/DataTextEdit.h"
#include "panel/PanelCommands.h"
#include "panel/SplitPresets.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace talvoro {

CSplit* pSplit = nullptr;

namespace {

// Tooltip string ids by control.
const ControlTip kTips[] = {
    {IDC_SPLIT_MODE, 1008},        {IDC_SPLIT_FILTER, 1009}, {IDC_SPLIT_ACTIVE, 1016}, {IDC_SPLIT_NEW, 1029},
    {IDC_SPLIT_DELETE, 1030},      {IDC_SPLIT_LIST, 1031},   {IDC_SPLIT_DESCRIPTION, 1032},
    {IDC_SPLIT_SAVE, 1033},
};

// Columns of the list model: the description list shows 0, the record list 1.
constexpr int kDescriptionColumn = 0;
constexpr int kLineColumn = 1;

} // namespace

CSplit::CSplit() : CMainTabPage(IDD)
{
    // Both combo boxes show this one model, so an index from either of them is the same row, and
    // also the same position in the record list.
    m_listModel = new QStandardItemModel(0, 2, this);
    m_cbDescriptions = new QComboBox;
    SetControlId(m_cbDescriptions, IDC_SPLIT_LIST);
    m_cbDescriptions->setModel(m_listModel);
    m_cbDescriptions->setModelColumn(kDescriptionColumn);
    // This box is in no layout, so it gets the page as its parent here; the widgets created
    // without one get theirs when their layout is added to the page's.
    m_cbRecords = new QComboBox(this);
    SetControlId(m_cbRecords, IDC_SPLIT_RECORDS);
    m_cbRecords->setModel(m_listModel);
    m_cbRecords->setModelColumn(kLineColumn);
    m_cbRecords->hide();

    m_editDescription = new QLineEdit;
    SetControlId(m_editDescription, IDC_SPLIT_DESCRIPTION);
    // The table and the prompter are tested at each call, because the callback is installed before
    // OnInitDialog takes the services.
    LimitToDataText(m_editDescription, [this](const std::string& c) {
        if (m_pTable && m_pPrompter)
            m_pPrompter->messageBox(DataCharacterMessage(*m_pTable, c), MB_OK | MB_ICONEXCLAMATION, 0);
    });
    m_editSplit = new CNumEdit;
    SetControlId(m_editSplit, IDC_SPLIT_OFFSET);
    const NumEditFormat format = SplitFieldFormat();
    m_editSplit->SetOptions(format.m_nDecimals, format.m_chDecimalPoint, format.m_chThousands, 0,
                            format.m_nMaxDigits, format.m_bShowSign, format.m_bSignInFront, false);
    m_editSplit->setAlignment(Qt::AlignRight);
    m_cbMode = new QComboBox;
    SetControlId(m_cbMode, IDC_SPLIT_MODE);
    m_btnFilter = new CButtonST;
    SetControlId(m_btnFilter, IDC_SPLIT_FILTER);
    m_btnFilter->setText(QStringLiteral("Filter"));
    // The checked state carries the narrow flag: Collect reads it and Refresh sets it.
    m_btnFilter->setCheckable(true);
    m_btnFilter->SetBitmapResources(220, 0, 219);
    m_btnFilter->SetDrawBorder(false);
    m_btnFilter->SetBtnCursor(207);
    m_btnFilter->SetAlign(3);

    auto* newSplit = MakeIdButton("New Split", IDC_SPLIT_NEW);
    auto* save = MakeIdButton("Save Split", IDC_SPLIT_SAVE);
    auto* remove = MakeIdButton("Delete Split", IDC_SPLIT_DELETE);
    auto* active = MakeIdButton("Active Split", IDC_SPLIT_ACTIVE);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Description")), 0, 0);
    fields->addWidget(m_editDescription, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Split Hz")), 1, 0);
    fields->addWidget(m_editSplit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Mode")), 1, 2);
    fields->addWidget(m_cbMode, 1, 3);
    fields->addWidget(m_btnFilter, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("Memorised splits")), 2, 0);
    fields->addWidget(m_cbDescriptions, 2, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {newSplit, save, remove, active})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch();

    // Both signals used for the lists and the description come only from user action: activated is
    // not sent by setCurrentIndex, nor textEdited by setText. Refresh can therefore write to these
    // widgets without starting a handler again.
    connect(m_cbDescriptions, &QComboBox::activated, this, &CSplit::OnSelectPreset);
    connect(m_cbRecords, &QComboBox::activated, this, &CSplit::OnSelectPreset);
    connect(m_editDescription, &QLineEdit::textEdited, this, &CSplit::OnDescriptionChange);
    connect(newSplit, &QPushButton::clicked, this, [this] { Run(&CSplitPresets::OnNewSplit); });
    connect(save, &QPushButton::clicked, this, [this] { Run(&CSplitPresets::OnSaveSplit); });
    connect(remove, &QPushButton::clicked, this, [this] { Run(&CSplitPresets::OnDeleteSplit); });
    connect(active, &QPushButton::clicked, this, &CSplit::OnActiveSplit);
}

// Defined here, where CSplitPresets is a complete type, as the unique_ptr needs it to delete the
// object.
CSplit::~CSplit() = default;

bool CSplit::OnInitDialog()
{
    // On failure m_presets stays null, so the next showEvent tries again.
    if (!TakeServices())
        return false;
    TranslateWithTips(kTips);

    m_presets = std::make_unique<CSplitPresets>(*m_pIni, *m_pTable, *m_pPrompter);
    m_presets->SetFile(m_strFile);
    // Qt keeps override cursors on a stack, so each call with true needs one with false, or the
    // wait cursor stays.
    m_presets->m_waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    FillModeList();
    m_presets->LoadPresets();
    Refresh();
    return true;
}

void CSplit::showEvent(QShowEvent* event)
{
    CMainTabPage::showEvent(event);
    // The first show loads the page and is then done; only later shows go on to the update below.
    if (!m_presets) {
        OnInitDialog();
        return;
    }
    // The radio model may have changed since the page was last shown.
    Collect();
    // The fields were collected first, so the Refresh below does not replace unsaved typing with
    // the older values held in the logic.
    FillModeList();
    Refresh();
}

void CSplit::FillModeList()
{
    // Callers make sure m_presets exists. Without a command interface the modes stay as they were.
    if (PanelCommands* commands = Commands())
        m_presets->FillModeList(commands->State());
}

void CSplit::SavePresets()
{
    if (m_presets)
        m_presets->SavePresets();
}

std::vector<std::string> CSplit::RecordLines() const
{
    // Before the page has loaded, the lines are read straight from the file, so a list can be
    // printed without showing the page first.
    return m_presets ? m_presets->RecordLines() : ReadSplitRecordLines(m_strFile);
}

void CSplit::Collect()
{
    // An unedited description keeps its bytes (a file may hold other encodings).
    m_presets->m_strDescription = EncodeDataText(m_editDescription->text(), m_presets->m_strDescription);
    // Rounded, not cut off: a field value of 599.9999 gives 600, where a plain cast would give
    // 599.
    m_presets->m_nSplit = std::llround(m_editSplit->GetValue());
    // With no mode selected this is -1, which setCurrentIndex in Refresh takes back as no
    // selection.
    m_presets->m_nModeIndex = m_cbMode->currentIndex();
    m_presets->m_bNarrow = m_btnFilter->isChecked();
}

void CSplit::Refresh()
{
    const CSplitPresets& p = *m_presets;
    const SplitRecordList& records = p.m_records;
    {
        const QSignalBlocker blockList(m_cbDescriptions);
        const QSignalBlocker blockRecords(m_cbRecords);
        const QSignalBlocker blockMode(m_cbMode);
        // Going from three records to two drops the last row here; setItem then replaces the
        // remaining items, and the model deletes the old ones.
        m_listModel->setRowCount(records.Count());
        for (int i = 0; i < records.Count(); ++i) {
            m_listModel->setItem(i, kDescriptionColumn, new QStandardItem(DecodeText(records.At(i).description)));
            m_listModel->setItem(i, kLineColumn, new QStandardItem(DecodeText(records.At(i).line)));
        }
        // Set after the rows are filled, because an index with no row behind it would clear the
        // selection.
        m_cbDescriptions->setCurrentIndex(records.Selected());
        m_cbRecords->setCurrentIndex(records.Selected());

        // The modes are rebuilt only when the model number differs from the one last shown. The
        // index is set after this block in either case, since adding the first item to an empty
        // combo box selects row 0 by itself.
        if (m_nShownModel != p.m_nModel) {
            m_cbMode->clear();
            for (const std::string& mode : p.m_modes)
                m_cbMode->addItem(DecodeText(mode).toUpper());
            m_nShownModel = p.m_nModel;
        }
        m_cbMode->setCurrentIndex(p.m_nModeIndex);
    }
    // Only what changed is set, so the caret stays where the user types.
    const QString description = DecodeText(p.m_strDescription);
    if (m_editDescription->text() != description)
        m_editDescription->setText(description);
    m_editSplit->SetValue(static_cast<double>(p.m_nSplit));
    m_btnFilter->setChecked(p.m_bNarrow);
    FocusControl(m_presets->TakeFocus());
}

void CSplit::OnSelectPreset(int index)
{
    if (!m_presets)
        return;
    Collect();
    m_presets->OnSelectPreset(index);
    Refresh();
}

void CSplit::OnDescriptionChange(const QString& text)
{
    if (!m_presets)
        return;
    Collect();
    m_presets->OnDescriptionChange(EncodeDataText(text));
    Refresh();
}

void CSplit::Run(void (CSplitPresets::*operation)())
{
    // Tested before Collect, which uses m_presets without a check.
    if (!m_presets)
        return;
    Collect();
    ((*m_presets).*operation)();
    Refresh();
}

void CSplit::OnActiveSplit()
{
    // Run takes only operations without arguments, so this one, which needs the command interface,
    // repeats the sequence itself and does nothing when either object is absent.
    PanelCommands* commands = Commands();
    if (!m_presets || !commands)
        return;
    Collect();
    m_presets->OnActiveSplit(*commands);
    Refresh();
}

} // namespace talvoro
