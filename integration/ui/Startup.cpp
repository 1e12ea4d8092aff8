#include "integration/ui/Startup.h"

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

constexpr int IDC_STARTUP_LIST = 1218;
constexpr int IDC_STARTUP_DESCRIPTION = 1219;
constexpr int IDC_STARTUP_PROGRAM = 1223;
constexpr int IDC_STARTUP_ARGUMENTS = 1220;
constexpr int IDC_STARTUP_BROWSE = 1184;
constexpr int IDC_STARTUP_DELETE = 1113;
constexpr int IDC_STARTUP_SAVE = 1114;
constexpr int IDC_STARTUP_ABORT = 1115;
// Linux programs carry no extension: every file is offered.
constexpr const char* kProgramFilter = "Program Files (*)|*||";

const CLanguageTable* LanguageOf(const CLanguageTable* set)
{
    return set ? set : theApp ? &theApp->m_languageTable : nullptr;
}

} // namespace

CStartup::CStartup(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_list(new QListWidget(this)),
      m_editDescription(new QLineEdit(this)),
      m_editProgram(new QLineEdit(this)),
      m_editArguments(new QLineEdit(this)),
      m_btnBrowse(new QPushButton(QStringLiteral("..."), this)),
      m_btnOk(new QPushButton(QStringLiteral("OK"), this)),
      m_btnDelete(new QPushButton(QStringLiteral("Delete"), this)),
      m_btnSave(new QPushButton(QStringLiteral("Save"), this)),
      m_btnAbort(new QPushButton(QStringLiteral("Abort"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - Startup"));
    SetControlId(m_list, IDC_STARTUP_LIST);
    SetControlId(m_editDescription, IDC_STARTUP_DESCRIPTION);
    SetControlId(m_editProgram, IDC_STARTUP_PROGRAM);
    SetControlId(m_editArguments, IDC_STARTUP_ARGUMENTS);
    SetControlId(m_btnBrowse, IDC_STARTUP_BROWSE);
    SetControlId(m_btnOk, IDOK);
    SetControlId(m_btnDelete, IDC_STARTUP_DELETE);
    SetControlId(m_btnSave, IDC_STARTUP_SAVE);
    SetControlId(m_btnAbort, IDC_STARTUP_ABORT);
    m_btnOk->setDefault(true);
    for (QPushButton* b : {m_btnBrowse, m_btnDelete, m_btnSave, m_btnAbort})
        b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
    fields->addWidget(m_editDescription, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Program"), this), 1, 0);
    fields->addWidget(m_editProgram, 1, 1);
    fields->addWidget(m_btnBrowse, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Command Line"), this), 2, 0);
    fields->addWidget(m_editArguments, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnOk, m_btnSave, m_btnDelete, m_btnAbort})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelChangeList(); });
    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnSaveEntry(); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnAbort, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { OnOK(); });
}

CStartup::~CStartup() = default;

bool CStartup::OnInitDialog()
{
    const CLanguageTable* language = LanguageOf(m_pLanguage);
    if (!language)
        return false;
    TranslateDialog(this, *language);
    m_toolTip.Create(this, language);
    const std::pair<QWidget*, unsigned> tips[] = {
        {m_list, 1311},    {m_editDescription, 1312}, {m_editProgram, 1313}, {m_editArguments, 1314},
        {m_btnSave, 1317}, {m_btnDelete, 1316},       {m_btnOk, 1315},       {m_btnBrowse, 1318},
        {m_btnAbort, 1089}};
    for (const auto& [widget, id] : tips)
        m_toolTip.AddToolId(widget, id);
    m_pList = std::make_unique<CStartupList>(m_strDataFolder, *language);
    m_pList->ReadList();
    FillList();
    ShowSelected();
    return true;
}

void CStartup::FillList()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const auto& entry : m_pList->Entries())
        m_list->addItem(DecodeText(entry.description));
    m_list->setCurrentRow(m_pList->GetCurSel());
}

void CStartup::ShowSelected()
{
    m_shown = m_pList ? m_pList->Selected() : StartupEntry{};
    m_editDescription->setText(DecodeText(m_shown.description));
    m_editProgram->setText(DecodeText(m_shown.program));
    m_editArguments->setText(DecodeText(m_shown.arguments));
}

StartupEntry CStartup::TakeEdits() const
{
    return {EncodeText(m_editDescription->text(), m_shown.description),
            EncodeText(m_editProgram->text(), m_shown.program),
            EncodeText(m_editArguments->text(), m_shown.arguments)};
}

void CStartup::OnSelChangeList()
{
    if (!m_pList)
        return;
    m_pList->SetCurSel(m_list->currentRow());
    ShowSelected();
}

void CStartup::OnSaveEntry()
{
    if (!m_pList)
        return;
    const StartupEntry edited = TakeEdits();
    if (!m_pList->SaveEntry(edited)) {
        m_editDescription->setFocus();
        return;
    }
    m_shown = edited;
    FillList();
}

void CStartup::OnDelete()
{
    if (!m_pList)
        return;
    // The edits keep the deleted texts.
    if (m_pList->DeleteEntry(TakeEdits().description))
        FillList();
}

void CStartup::OnBrowse()
{
    const CLanguageTable* language = LanguageOf(m_pLanguage);
    Prompter* prompter = language ? language->GetPrompter() : nullptr;
    if (!prompter)
        return;
    if (const auto path = prompter->chooseFile(false, {}, {}, {}, kProgramFilter)) {
        m_shown.program = *path;
        m_editProgram->setText(DecodeText(*path));
    }
}

void CStartup::OnOK()
{
    // The dialog ends with OK also when the list could not be written.
    if (m_pList)
        m_pList->WriteList();
    CMyFontDialog::OnOK();
}

void CStartup::OnCancel()
{
    if (m_pList && !m_pList->ConfirmCancel())
        return;
    CMyFontDialog::OnCancel();
}

} // namespace talvoro
