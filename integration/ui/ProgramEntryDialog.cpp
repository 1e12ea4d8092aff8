/*
 * Creates and connects the controls that the two entry dialogs share and leaves the handling of
 * the entries to the derived classes. A derived constructor adds its own fields and calls LayOut;
 * its OnInitDialog can then use TranslateWithTips and ShowList. Texts come in as bytes and are
 * decoded for display. The language table also supplies the prompter for messages and file choice,
 * so without a table neither appears.
 */
#include "integration/ui/ProgramEntryDialog.h"

#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/DataTextEdit.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvoro {

namespace {

constexpr int IDC_ENTRY_DESCRIPTION = 1219;
constexpr int IDC_ENTRY_PROGRAM = 1223;
constexpr int IDC_ENTRY_BROWSE = 1184;
// Linux programs carry no extension: every file is offered.
constexpr const char* kProgramFilter = "Program Files (*)|*||";

} // namespace

// The handlers connected below are pure virtual at this point, so nothing in this constructor may
// change the list's row or click a button. m_btnSave is left unconnected for the derived class.
CProgramEntryDialog::CProgramEntryDialog(unsigned idd, ControlIds ids, QWidget* parent)
    : CMyFontDialog(idd, parent),
      m_list(new QListWidget(this)),
      m_editDescription(new QLineEdit(this)),
      m_editProgram(new QLineEdit(this)),
      m_btnBrowse(new QPushButton(QStringLiteral("..."), this)),
      m_btnOk(new QPushButton(QStringLiteral("OK"), this)),
      m_btnDelete(new QPushButton(QStringLiteral("Delete"), this)),
      m_btnSave(new QPushButton(QStringLiteral("Save"), this))
{
    SetControlId(m_list, ids.list);
    SetControlId(m_editDescription, IDC_ENTRY_DESCRIPTION);
    LimitToDataText(m_editDescription, [this](const std::string& c) {
        // The table is looked up when the message is due, because the caller sets m_pLanguage only
        // after construction. Without a table or prompter no message is shown.
        const CLanguageTable* language = Language();
        if (Prompter* prompter = language ? language->GetPrompter() : nullptr)
            prompter->messageBox(DataCharacterMessage(*language, c), MB_OK | MB_ICONEXCLAMATION, 0);
    });
    SetControlId(m_editProgram, IDC_ENTRY_PROGRAM);
    SetControlId(m_btnBrowse, IDC_ENTRY_BROWSE);
    SetControlId(m_btnOk, IDOK);
    SetControlId(m_btnDelete, ids.del);
    SetControlId(m_btnSave, ids.save);
    // A push button in a dialog is auto-default unless told otherwise and would take over Enter
    // when focused. Switching that off keeps Enter on OK; LayOut does the same for the last
    // button.
    m_btnOk->setDefault(true);
    for (QPushButton* b : {m_btnBrowse, m_btnDelete, m_btnSave})
        b->setAutoDefault(false);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelChangeList(); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { OnOK(); });
}

CProgramEntryDialog::~CProgramEntryDialog() = default;

// To be called once, by the derived constructor: it installs the dialog's layout, and Qt does not
// accept a second one on the same widget. The list has the only stretch, so it gets the extra
// height.
void CProgramEntryDialog::LayOut(QGridLayout* fields, QPushButton* last)
{
    last->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnOk, m_btnSave, m_btnDelete, last})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

// A table set by the caller goes before that of theApp. The result is null when neither exists, so
// callers have to test it.
const CLanguageTable* CProgramEntryDialog::Language() const
{
    return m_pLanguage ? m_pLanguage : theApp ? &theApp->m_languageTable : nullptr;
}

const CLanguageTable* CProgramEntryDialog::TranslateWithTips(std::span<const std::pair<QWidget*, unsigned>> tips)
{
    const CLanguageTable* language = Language();
    if (!language)
        return nullptr;
    TranslateDialog(this, *language);
    // The tooltip control has to be created before the first AddToolId.
    m_toolTip.Create(this, language);
    for (const auto& [widget, id] : tips)
        m_toolTip.AddToolId(widget, id);
    return language;
}

void CProgramEntryDialog::ShowList(const std::vector<std::string>& texts, int row)
{
    // Clearing the list and setting the row would otherwise signal row changes and run
    // OnSelChangeList in the middle of the refill. The block ends with this function. A row of -1
    // leaves nothing selected.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const auto& text : texts)
        m_list->addItem(DecodeText(text));
    m_list->setCurrentRow(row);
}

// The field shows the decoded path while the caller gets the original bytes, which it can keep for
// use as a file name. An empty result means that no prompter was there or no file was chosen, and
// the field is then unchanged.
std::optional<std::string> CProgramEntryDialog::ChooseProgram()
{
    const CLanguageTable* language = Language();
    Prompter* prompter = language ? language->GetPrompter() : nullptr;
    if (!prompter)
        return std::nullopt;
    auto path = prompter->chooseFile(false, {}, {}, {}, kProgramFilter);
    if (path)
        m_editProgram->setText(DecodeText(*path));
    return path;
}

} // namespace talvoro
