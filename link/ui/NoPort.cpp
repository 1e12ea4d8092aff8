/*
 * Runs a three-way choice and leaves the answer in m_nResult. The buttons are wired to OnOK,
 * OnCancel and OnWorkOffLine, and each of these sets the result before it ends the dialog. Setup
 * and off-line work both end with IDOK, so a caller must read m_nResult to tell them apart.
 * m_nPort and m_bShowSetup are read at initialisation and have to be set before the run.
 */
#include "link/ui/NoPort.h"

#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {
constexpr unsigned kTemplate = 304;
constexpr unsigned kStrPortNotWorking = 103;
constexpr unsigned kStrOffLineQuestion = 179;
} // namespace

CNoPort::CNoPort(QWidget* parent)
    : CMyFontDialog(kTemplate, parent),
      m_staticMessage(new QLabel(QStringLiteral("Statico"), this)),
      m_btnSetup(new QPushButton(QStringLiteral("Setup"), this)),
      m_btnExit(new QPushButton(QStringLiteral("Exit"), this)),
      m_btnOffLine(new QPushButton(QStringLiteral("Work off line"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - Warning"));
    SetControlId(m_staticMessage, 1297);
    SetControlId(m_btnSetup, IDOK);
    SetControlId(m_btnExit, IDCANCEL);
    SetControlId(m_btnOffLine, 1298);
    m_staticMessage->setWordWrap(true);
    m_staticMessage->setMinimumWidth(260);
    m_btnSetup->setDefault(true);
    m_btnExit->setAutoDefault(false);
    m_btnOffLine->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSetup);
    buttons->addWidget(m_btnOffLine);
    buttons->addWidget(m_btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_staticMessage);
    layout->addLayout(buttons);

    connect(m_btnSetup, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnExit, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btnOffLine, &QPushButton::clicked, this, [this] { OnWorkOffLine(); });
}

void CNoPort::SetServices(const CLanguageTable* table, Prompter* prompter)
{
    m_pTable = table;
    m_pPrompter = prompter;
}

const CLanguageTable* CNoPort::Table() const
{
    if (m_pTable)
        return m_pTable;
    // The application is looked up at the time of the call, so the services may be left unset.
    // Without an application the result is null, which callers have to test.
    return theApp ? &theApp->m_languageTable : nullptr;
}

Prompter* CNoPort::Prompts() const
{
    if (m_pPrompter)
        return m_pPrompter;
    return theApp ? &theApp->GetPrompter() : nullptr;
}

bool CNoPort::OnInitDialog()
{
    // Clears the answer of an earlier run, so a reused dialog does not start with an old choice.
    m_nResult = kNone;
    const CLanguageTable* table = Table();
    if (table) {
        TranslateDialog(this, *table);
        // The port number fills the text's placeholder, so the label is written here, after the
        // general translation. Without a table it keeps its constructor text.
        m_staticMessage->setText(
            DecodeText(table->FormatString1(kStrPortNotWorking, std::to_string(m_nPort))));
    }
    m_btnSetup->setVisible(m_bShowSetup);
    return true;
}

void CNoPort::OnOK()
{
    // Enter only chooses Setup while its button is offered.
    if (!m_btnSetup->isVisible() && !m_bShowSetup)
        return;
    m_nResult = kSetup;
    EndDialog(IDOK);
}

void CNoPort::OnCancel()
{
    m_nResult = kExit;
    EndDialog(IDCANCEL);
}

void CNoPort::OnWorkOffLine()
{
    const CLanguageTable* table = Table();
    Prompter* prompts = Prompts();
    const std::string question = table ? table->LoadTranslatedString(kStrOffLineQuestion) : std::string();
    // Off-line work needs an explicit Yes. With any other answer, or with no prompter to ask, the
    // dialog stays open and m_nResult is unchanged.
    if (!prompts || prompts->messageBox(question, MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return;
    m_nResult = kOffLine;
    EndDialog(IDOK);
}

} // namespace talvoro
