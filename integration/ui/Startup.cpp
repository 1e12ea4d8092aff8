/*
 * Lets the user edit the start-up entries in a dialog that works on a CStartupList. OnInitDialog
 * creates and reads the list; until then m_pList is null and the handlers that need it do nothing.
 * Selecting a row decodes its entry into the edits and keeps the bytes in m_shown, and TakeEdits
 * encodes the edits again with those bytes at hand. Save and Delete change the list, OK writes it,
 * and Abort may be held back by ConfirmCancel.
 */
#include "integration/ui/Startup.h"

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

constexpr int IDC_STARTUP_LIST = 1218;
constexpr int IDC_STARTUP_ARGUMENTS = 1220;
constexpr int IDC_STARTUP_DELETE = 1113;
constexpr int IDC_STARTUP_SAVE = 1114;
constexpr int IDC_STARTUP_ABORT = 1115;

} // namespace

CStartup::CStartup(QWidget* parent)
    : CProgramEntryDialog(IDD, {IDC_STARTUP_LIST, IDC_STARTUP_SAVE, IDC_STARTUP_DELETE}, parent),
      m_editArguments(new QLineEdit(this)),
      m_btnAbort(new QPushButton(QStringLiteral("Abort"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - Startup"));
    SetControlId(m_editArguments, IDC_STARTUP_ARGUMENTS);
    SetControlId(m_btnAbort, IDC_STARTUP_ABORT);
    // Without this the arguments edit would come after all the base class's widgets, as Qt's
    // default tab order follows creation.
    QWidget::setTabOrder(m_editProgram, m_editArguments);

    // Three columns: only the program row has a Browse button, so the other two edits span columns
    // 1 and 2.
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
    fields->addWidget(m_editDescription, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Program"), this), 1, 0);
    fields->addWidget(m_editProgram, 1, 1);
    fields->addWidget(m_btnBrowse, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Command Line"), this), 2, 0);
    fields->addWidget(m_editArguments, 2, 1, 1, 2);
    LayOut(fields, m_btnAbort);

    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnSaveEntry(); });
    connect(m_btnAbort, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CStartup::~CStartup() = default;

bool CStartup::OnInitDialog()
{
    const std::pair<QWidget*, unsigned> tips[] = {
        {m_list, 1311},    {m_editDescription, 1312}, {m_editProgram, 1313}, {m_editArguments, 1314},
        {m_btnSave, 1317}, {m_btnDelete, 1316},       {m_btnOk, 1315},       {m_btnBrowse, 1318},
        {m_btnAbort, 1089}};
    const CLanguageTable* language = TranslateWithTips(tips);
    // Without a language table the list is never created, and m_pList stays null.
    if (!language)
        return false;
    m_pList = std::make_unique<CStartupList>(m_strDataFolder, *language);
    m_pList->ReadList();
    FillList();
    ShowSelected();
    return true;
}

void CStartup::FillList()
{
    // Needs m_pList; each caller has created or tested it before.
    ShowList(m_pList->Descriptions(), m_pList->GetCurSel());
}

void CStartup::ShowSelected()
{
    // m_shown is set together with the edits so that it holds the bytes they were decoded from.
    // Without a list, everything is shown empty.
    m_shown = m_pList ? m_pList->Selected() : StartupEntry{};
    m_editDescription->setText(DecodeText(m_shown.description));
    m_editProgram->setText(DecodeText(m_shown.program));
    m_editArguments->setText(DecodeText(m_shown.arguments));
}

StartupEntry CStartup::TakeEdits() const
{
    return {EncodeDataText(m_editDescription->text(), m_shown.description),
            EncodeText(m_editProgram->text(), m_shown.program),
            EncodeText(m_editArguments->text(), m_shown.arguments)};
}

void CStartup::OnSelChangeList()
{
    if (!m_pList)
        return;
    // currentRow is -1 when no row is current, and that is passed on too. ShowSelected then
    // replaces whatever was typed but not saved.
    m_pList->SetCurSel(m_list->currentRow());
    ShowSelected();
}

void CStartup::OnSaveEntry()
{
    if (!m_pList)
        return;
    const StartupEntry edited = TakeEdits();
    // When the entry is not accepted, the edits and m_shown stay as they are, so the user can
    // correct the description and save again.
    if (!m_pList->SaveEntry(edited)) {
        m_editDescription->setFocus();
        return;
    }
    // The saved bytes are now what the edits stand for, so the next TakeEdits has to start from
    // them. The list is refilled because the description may have changed.
    m_shown = edited;
    FillList();
}

// The list is given the description now in the edit, not the selected row.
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
    // Keeps the chosen path's own bytes as the reference for encoding the program edit. When no
    // path is chosen, the old ones stay.
    if (const auto path = ChooseProgram())
        m_shown.program = *path;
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
    // With no list there is nothing to ask about, and the dialog closes at once.
    if (m_pList && !m_pList->ConfirmCancel())
        return;
    CMyFontDialog::OnCancel();
}

} // namespace talvoro
