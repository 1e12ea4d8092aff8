#include "integration/ui/PlugInGest.h"

#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvoro {

namespace {

constexpr int IDC_PLUGINGEST_LIST = 1232;
constexpr int IDC_PLUGINGEST_NAME = 1111;
constexpr int IDC_PLUGINGEST_DESCRIPTION = 1219;
constexpr int IDC_PLUGINGEST_PROGRAM = 1223;
constexpr int IDC_PLUGINGEST_BROWSE = 1184;
constexpr int IDC_PLUGINGEST_DELETE = 1235;
constexpr int IDC_PLUGINGEST_SAVE = 1234;
constexpr int IDC_PLUGINGEST_COPY = 1233;
// Linux programs carry no extension: every file is offered.
constexpr const char* kProgramFilter = "Program Files (*)|*||";

const CLanguageTable* LanguageOf(const CLanguageTable* set)
{
    return set ? set : theApp ? &theApp->m_languageTable : nullptr;
}

} // namespace

CPlugInGest::CPlugInGest(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_list(new QListWidget(this)),
      m_editName(new QLineEdit(this)),
      m_editDescription(new QLineEdit(this)),
      m_editProgram(new QLineEdit(this)),
      m_btnBrowse(new QPushButton(QStringLiteral("..."), this)),
      m_btnOk(new QPushButton(QStringLiteral("OK"), this)),
      m_btnDelete(new QPushButton(QStringLiteral("Delete"), this)),
      m_btnSave(new QPushButton(QStringLiteral("Save"), this)),
      m_btnCopy(new QPushButton(QStringLiteral("Copy in StartUp"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - Plug-In"));
    SetControlId(m_list, IDC_PLUGINGEST_LIST);
    SetControlId(m_editName, IDC_PLUGINGEST_NAME);
    SetControlId(m_editDescription, IDC_PLUGINGEST_DESCRIPTION);
    SetControlId(m_editProgram, IDC_PLUGINGEST_PROGRAM);
    SetControlId(m_btnBrowse, IDC_PLUGINGEST_BROWSE);
    SetControlId(m_btnOk, IDOK);
    SetControlId(m_btnDelete, IDC_PLUGINGEST_DELETE);
    SetControlId(m_btnSave, IDC_PLUGINGEST_SAVE);
    SetControlId(m_btnCopy, IDC_PLUGINGEST_COPY);
    m_btnOk->setDefault(true);
    for (QPushButton* b : {m_btnBrowse, m_btnDelete, m_btnSave, m_btnCopy})
        b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    fields->addWidget(m_editName, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    fields->addWidget(m_editDescription, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("PlugIn/Program"), this), 2, 0);
    fields->addWidget(m_editProgram, 2, 1);
    fields->addWidget(m_btnBrowse, 2, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnOk, m_btnSave, m_btnDelete, m_btnCopy})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelChangeList(); });
    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_btnCopy, &QPushButton::clicked, this, [this] { OnCopyToStartup(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { OnOK(); });
}

CPlugInGest::~CPlugInGest() = default;

bool CPlugInGest::OnInitDialog()
{
    const CLanguageTable* language = LanguageOf(m_pLanguage);
    if (!language)
        return false;
    TranslateDialog(this, *language);
    m_toolTip.Create(this, language);
    const std::pair<QWidget*, unsigned> tips[] = {
        {m_btnOk, 1156},     {m_btnCopy, 160},         {m_btnDelete, 161},     {m_btnSave, 163},
        {m_btnBrowse, 164},  {m_editName, 166},        {m_editDescription, 167}, {m_editProgram, 168}};
    for (const auto& [widget, id] : tips)
        m_toolTip.AddToolId(widget, id);
    m_pManager = std::make_unique<CPlugInManager>(m_strDataFolder, *language);
    m_pManager->LoadList();
    FillList();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    ShowSelected();
    return true;
}

void CPlugInGest::FillList()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const auto& name : m_pManager->Names())
        m_list->addItem(DecodeText(name));
    m_list->setCurrentRow(-1);
}

void CPlugInGest::ShowFields()
{
    m_editName->setText(DecodeText(m_strName));
    m_editDescription->setText(DecodeText(m_strDescription));
    m_editProgram->setText(DecodeText(m_strProgram));
}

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

void CPlugInGest::TakeEdits()
{
    m_strName = EncodeText(m_editName->text(), m_strName);
    m_strDescription = EncodeText(m_editDescription->text(), m_strDescription);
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
        FillList();   // no selection; the edits keep their texts
        break;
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

void CPlugInGest::OnBrowse()
{
    const CLanguageTable* language = LanguageOf(m_pLanguage);
    Prompter* prompter = language ? language->GetPrompter() : nullptr;
    if (!prompter)
        return;
    if (const auto path = prompter->chooseFile(false, {}, {}, {}, kProgramFilter)) {
        m_strProgram = *path;
        m_editProgram->setText(DecodeText(*path));
    }
}

void CPlugInGest::OnCopyToStartup()
{
    // The fields as last taken, not what was typed since.
    if (m_pManager)
        m_pManager->CopyToStartup(m_strName, m_strProgram);
}

} // namespace talvoro
