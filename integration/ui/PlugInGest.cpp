/*
 * Edits the plug-in descriptions through a CPlugInManager, which OnInitDialog creates and loads.
 * The selected row fills three byte strings, and these fill the edits; TakeEdits goes the other
 * way, from the edits to the strings. Save and Delete take the edits first and then act by the
 * strings, while the copy to the start-up list uses the strings as they are. The handlers can run
 * without a manager and then leave the data alone.
 */
#include "integration/ui/PlugInGest.h"

#include "controls/ui/ControlId.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

namespace talvoro {

namespace {

constexpr int IDC_PLUGINGEST_LIST = 1232;
constexpr int IDC_PLUGINGEST_NAME = 1111;
constexpr int IDC_PLUGINGEST_DELETE = 1235;
constexpr int IDC_PLUGINGEST_SAVE = 1234;
constexpr int IDC_PLUGINGEST_COPY = 1233;

} // namespace

CPlugInGest::CPlugInGest(QWidget* parent)
    : CProgramEntryDialog(IDD, {IDC_PLUGINGEST_LIST, IDC_PLUGINGEST_SAVE, IDC_PLUGINGEST_DELETE}, parent),
      m_editName(new QLineEdit(this)),
      m_btnCopy(new QPushButton(QStringLiteral("Copy in StartUp"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - Plug-In"));
    SetControlId(m_editName, IDC_PLUGINGEST_NAME);
    SetControlId(m_btnCopy, IDC_PLUGINGEST_COPY);
    // The base class has already created its controls, so the name field would come last in the
    // tab order; this puts it right after the list.
    QWidget::setTabOrder(m_list, m_editName);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    fields->addWidget(m_editName, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    fields->addWidget(m_editDescription, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("PlugIn/Program"), this), 2, 0);
    fields->addWidget(m_editProgram, 2, 1);
    fields->addWidget(m_btnBrowse, 2, 2);
    LayOut(fields, m_btnCopy);

    // Save and the copy button are connected here because the base class has no handler for them.
    // The list, Browse, Delete and OK are connected there.
    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_btnCopy, &QPushButton::clicked, this, [this] { OnCopyToStartup(); });
}

CPlugInGest::~CPlugInGest() = default;

// m_strDataFolder must be set before this runs, as the manager is built on it. Without a language
// table no manager is made and the result is false.
bool CPlugInGest::OnInitDialog()
{
    const std::pair<QWidget*, unsigned> tips[] = {
        {m_btnOk, 1156},     {m_btnCopy, 160},         {m_btnDelete, 161},     {m_btnSave, 163},
        {m_btnBrowse, 164},  {m_editName, 166},        {m_editDescription, 167}, {m_editProgram, 168}};
    const CLanguageTable* language = TranslateWithTips(tips);
    if (!language)
        return false;
    m_pManager = std::make_unique<CPlugInManager>(m_strDataFolder, *language);
    m_pManager->LoadList();
    FillList();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // With an empty list no row was selected above and no change was signalled, so this call is
    // what puts the fields in their blank state.
    ShowSelected();
    return true;
}

void CPlugInGest::FillList()
{
    ShowList(m_pManager->Names(), -1);
}

void CPlugInGest::ShowFields()
{
    m_editName->setText(DecodeText(m_strName));
    m_editDescription->setText(DecodeText(m_strDescription));
    m_editProgram->setText(DecodeText(m_strProgram));
}

// The strings are emptied first, so no selection, or a row outside the entries, leaves blank
// fields. The name comes from the row, but the description and program come from the entry
// FindEntry gives for that name. If rows 2 and 5 share a name and it gives 2, choosing row 5 shows
// the details of row 2.
void CPlugInGest::ShowSelected()
{
    m_strName.clear();
    m_strDescription.clear();
    m_strProgram.clear();
    const int row = m_list->currentRow();
    if (m_pManager && row >= 0 && row < static_cast<int>(m_pManager->Entries().size())) {
        // The list holds the loaded entries in order.
        const auto& entry = m_pManager->Entries()[static_cast<std::size_t>(row)];
        m_strName = entry.name;
        if (const int found = m_pManager->FindEntry(entry.name); found >= 0) {
            m_strDescription = m_pManager->Entries()[static_cast<std::size_t>(found)].description;
            m_strProgram = m_pManager->Entries()[static_cast<std::size_t>(found)].program;
        }
    }
    ShowFields();
}

// Each string is passed in as the previous bytes and replaced by the result, so it must still hold
// what the field was last filled from. The description has its own encoder, matching the character
// limit on that field.
void CPlugInGest::TakeEdits()
{
    m_strName = EncodeText(m_editName->text(), m_strName);
    m_strDescription = EncodeDataText(m_editDescription->text(), m_strDescription);
    m_strProgram = EncodeText(m_editProgram->text(), m_strProgram);
}

void CPlugInGest::OnSelChangeList()
{
    ShowSelected();
}

void CPlugInGest::OnSave()
{
    if (!m_pManager)
        return;
    TakeEdits();
    switch (m_pManager->Save(m_strName, m_strDescription, m_strProgram)) {
    case CPlugInManager::SaveResult::Saved:
        // ShowList holds back the list's signals, so ShowSelected does not run and blank the
        // fields.
        FillList();   // no selection; the edits keep their texts
        break;
    // A refused program or name puts the focus in the field to correct; the list stays as it was.
    case CPlugInManager::SaveResult::BadProgram:
        m_editProgram->setFocus();
        break;
    case CPlugInManager::SaveResult::BadName:
        m_editName->setFocus();
        break;
    default:
        break;
    }
}

// Deletes by the name in the edit field, not by the selected row, so a name typed over the shown
// one decides. If the manager does not delete, list and fields stay. Afterwards the first
// remaining entry is shown.
void CPlugInGest::OnDelete()
{
    if (!m_pManager)
        return;
    TakeEdits();
    if (!m_pManager->Delete(m_strName))
        return;
    FillList();
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        ShowSelected();
    }
}

// ChooseProgram has already filled the edit. The path's own bytes are kept here too, so the copy
// to the start-up list uses the chosen program without a save in between. When no file is chosen,
// both stay as they were.
void CPlugInGest::OnBrowse()
{
    if (const auto path = ChooseProgram())
        m_strProgram = *path;
}

void CPlugInGest::OnCopyToStartup()
{
    // The fields as last taken, not what was typed since.
    if (m_pManager)
        m_pManager->CopyToStartup(m_strName, m_strProgram);
}

} // namespace talvoro
