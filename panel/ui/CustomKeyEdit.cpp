/*
 * Edits one custom key definition. OnInitDialog reads caption and command from the settings into
 * two fields; OnOK checks them and writes them back under the same key number, and a refused entry
 * leaves the dialog open with the focus in the field concerned. The settings, table and prompter
 * are held by reference, so they must outlive the editor.
 */
#include "panel/ui/CustomKeyEdit.h"

#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TranslateDialog.h"
#include "panel/CustomKeys.h"
#include "panel/RadioLink.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {

constexpr int IDC_DESCRIPTION = 1219;
constexpr int IDC_COMMAND = 1220;
constexpr unsigned IDS_DESCRIPTION_TIP = 1112;
constexpr unsigned IDS_COMMAND_TIP = 1403;

} // namespace

CCustomKeyEdit::CCustomKeyEdit(int key, CIni& ini, const CLanguageTable& table, Prompter& prompter,
                               QWidget* parent)
    : CMyFontDialog(IDD, parent), m_nKey(key), m_ini(ini), m_table(table), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Custom Key Editor"));
    m_editDescription = new QLineEdit;
    SetControlId(m_editDescription, IDC_DESCRIPTION);
    m_editCommand = new QLineEdit;
    SetControlId(m_editCommand, IDC_COMMAND);
    // Two hexadecimal digits make one byte, so the field has room for kMaxRawBytes bytes.
    m_editCommand->setMaxLength(2 * kMaxRawBytes);
    // Typed letters become capitals.
    connect(m_editCommand, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is put back: an a typed after the F of
        // FE94 gives FAE94 with the cursor at 2, not 5. setText does not emit textEdited, so the
        // handler does not call itself.
        const int pos = m_editCommand->cursorPosition();
        m_editCommand->setText(text.toUpper());
        m_editCommand->setCursorPosition(pos);
    });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Description :")), 0, 0);
    fields->addWidget(m_editDescription, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Command :")), 1, 0);
    fields->addWidget(m_editCommand, 1, 1);

    auto* save = new QPushButton(QStringLiteral("Save"));
    SetControlId(save, IDOK);
    save->setDefault(true);
    auto* abort = new QPushButton(QStringLiteral("Abort"));
    SetControlId(abort, IDCANCEL);
    abort->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(abort);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(abort, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CCustomKeyEdit::OnInitDialog()
{
    TranslateDialog(this, m_table);
    m_toolTip.Create(this, &m_table);
    m_toolTip.AddToolId(m_editDescription, IDS_DESCRIPTION_TIP);
    m_toolTip.AddToolId(m_editCommand, IDS_COMMAND_TIP);
    const CustomKeyDefinition key = CCustomKeys::Read(m_ini, m_nKey);
    m_editDescription->setText(DecodeText(key.description));
    m_editCommand->setText(DecodeText(key.command));
    return true;
}

void CCustomKeyEdit::Refuse(const char* text, QLineEdit* field)
{
    m_prompter.messageBox(m_table.Translate(text), MB_ICONSTOP, 0);
    field->setFocus();
}

void CCustomKeyEdit::OnOK()
{
    const CustomKeyDefinition key{EncodeText(m_editDescription->text()), EncodeText(m_editCommand->text())};
    // The description is checked first, so when both fields are wrong only its message appears.
    if (key.description.empty())
        return Refuse(kDescriptionNotValid, m_editDescription);
    // The parsed bytes serve the check alone; what gets stored is the text.
    std::vector<std::uint8_t> bytes;
    if (ParseCustomCommand(key.command, bytes) != CustomCommandCheck::Ok)
        return Refuse(kCommandNotValid, m_editCommand);
    // Written before the dialog ends, so a caller that reloads the keys after DoModal finds the
    // new definition.
    CCustomKeys::Write(m_ini, m_nKey, key);
    EndDialog(IDOK);
}

} // namespace talvoro
