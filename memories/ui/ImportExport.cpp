/*
 * Lets the user set up one CSV run and hands the choices back in public fields. Prepare stores the
 * direction, services and last used file before the dialog opens, and OnInitDialog turns them into
 * texts, tooltips and edit contents. OnStart reads the edits back, checks them and ends the
 * dialog, while a refusal leaves it open with the focus on an edit to correct. The path lives in
 * two forms: the edit keeps it as chosen, and m_strPath holds the file it names within
 * m_strFolder; NormalizePath updates both together.
 */
#include "memories/ui/ImportExport.h"

#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryMessage.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {

constexpr unsigned kStrImportCaption = 180;
constexpr unsigned kStrExportCaption = 185;
constexpr const char* kCsvFilter = "CSV File (*.csv)|*.csv||";

} // namespace

CImportExport::CImportExport(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_editFieldSep(new QLineEdit),
      m_editDecimalSep(new QLineEdit),
      m_editPath(new QLineEdit)
{
    SetControlId(m_editFieldSep, IDC_FIELD_SEP);
    SetControlId(m_editDecimalSep, IDC_DECIMAL_SEP);
    SetControlId(m_editPath, IDC_PATH);
    // A separator is at most one character but may still be empty, which is why Chosen tests for
    // that.
    m_editFieldSep->setMaxLength(1);
    m_editDecimalSep->setMaxLength(1);
    // Lets eventFilter see the path edit lose the focus, so a typed path is normalized as soon as
    // the user leaves it.
    m_editPath->installEventFilter(this);
    auto* browse = MakeIdButton("...", IDC_BROWSE);
    auto* start = MakeIdButton("Start", IDC_START);
    auto* close = MakeIdButton("Close", IDCANCEL);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Field separator")), 0, 0);
    fields->addWidget(m_editFieldSep, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Decimal separator")), 1, 0);
    fields->addWidget(m_editDecimalSep, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("File")), 2, 0);
    fields->addWidget(m_editPath, 2, 1);
    fields->addWidget(browse, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &CImportExport::OnBrowse);
    connect(start, &QPushButton::clicked, this, &CImportExport::OnStart);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Without an ini the fallback itself becomes the file, so it must not be null. The services are
// only stored here; OnInitDialog completes them.
void CImportExport::Prepare(bool import, CIni* ini, const CLanguageTable* table, Prompter* prompter,
                            const std::string& folder, const char* section, const char* key, const char* fallback)
{
    m_bImport = import;
    m_pIni = ini;
    m_pTable = table;
    m_pPrompter = prompter;
    m_strFolder = folder;
    m_strPath = CsvFileInFolder(ini ? ini->GetString(section, key, fallback) : std::string(fallback), folder);
}

// The separators are filled by OnStart, so IDOK alone is not enough: a run that left one of them
// empty counts as not chosen.
bool CImportExport::Chosen(int result) const
{
    return result == IDOK && !m_strFieldSep.empty() && !m_strDecimalSep.empty();
}

QWidget* CImportExport::Control(int id) const
{
    return FindControl(this, id);
}

bool CImportExport::OnInitDialog()
{
    // Comes first because the texts, tooltips and settings below all read these pointers.
    TakeAppServices(m_pIni, m_pTable, m_pPrompter);
    if (m_pTable) {
        TranslateDialog(this, *m_pTable);
        setWindowTitle(DecodeText(m_pTable->LoadTranslatedString(m_bImport ? kStrImportCaption : kStrExportCaption)));
        m_toolTip.Create(this, m_pTable);
        const std::pair<int, unsigned> tips[] = {
            {IDC_FIELD_SEP, 1370}, {IDC_DECIMAL_SEP, 1371}, {IDC_PATH, m_bImport ? 1373u : 1374u},
            {IDC_BROWSE, 1375},    {IDC_START, m_bImport ? 1376u : 1377u}, {IDCANCEL, 1319},
        };
        for (const auto& [id, text] : tips)
            m_toolTip.AddToolId(Control(id), text);
    }
    const auto setting = [this](const char* key, const char* def) {
        return m_pIni ? m_pIni->GetString(kCsvSection, key, def) : std::string(def);
    };
    m_editFieldSep->setText(DecodeText(setting(kCsvKeyFieldSep, kCsvDefaultFieldSep)));
    m_editDecimalSep->setText(DecodeText(setting(kCsvKeyDecimalSep, kCsvDefaultDecimalSep)));
    // A file given by Prepare or the caller wins; the path in the ini is used just when there is
    // none.
    m_editPath->setText(DecodeText(m_strPath.empty() ? setting(kCsvKeyPath, "") : m_strPath));
    return true;
}

// Gives IDCANCEL when no box can be shown, so an unanswered overwrite question counts as a
// refusal.
int CImportExport::Message(const std::string& text, unsigned flags) const
{
    return m_pPrompter && m_pTable ? MemoryMessageBox(*m_pPrompter, *m_pTable, text, flags) : IDCANCEL;
}

// With "log" typed, the edit becomes "log.csv" and m_strPath the file of that name in m_strFolder.
// The typed form is returned because CheckCsvStart takes the folder separately.
std::string CImportExport::NormalizePath()
{
    const std::string chosen = NormalizeCsvPath(EncodeText(m_editPath->text(), m_strPath));
    m_editPath->setText(DecodeText(chosen));
    m_strPath = CsvFileInFolder(chosen, m_strFolder);
    return chosen;
}

void CImportExport::OnBrowse()
{
    if (!m_pPrompter)
        return;
    const std::optional<std::string> chosen = m_pPrompter->chooseFile(!m_bImport, EncodeText(windowTitle()), {},
                                                                       m_strPath, kCsvFilter);
    if (!chosen)
        return;
    // The edit is set first because NormalizePath takes its input from there. A cancelled choice
    // returns before this and leaves edit and m_strPath as they were.
    m_editPath->setText(DecodeText(*chosen));
    NormalizePath();
}

void CImportExport::OnStart()
{
    m_strFieldSep = EncodeText(m_editFieldSep->text());
    m_strDecimalSep = EncodeText(m_editDecimalSep->text());
    // Keeps the text lookups below callable without a language table; Message then shows nothing.
    const CLanguageTable fallback;
    const CLanguageTable& table = m_pTable ? *m_pTable : fallback;
    if (!CsvSeparatorsValid(m_strFieldSep, m_strDecimalSep)) {
        Message(table.LoadTranslatedString(kStrCsvSameSeparators), MB_ICONSTOP);
        m_editFieldSep->setFocus();
        return;
    }
    // Written after the separator check, so a refused pair does not reach the ini, but before the
    // path check, so a good pair is kept even when the file is refused.
    if (m_pIni) {
        m_pIni->WriteString(kCsvSection, kCsvKeyDecimalSep, m_strDecimalSep.c_str());
        m_pIni->WriteString(kCsvSection, kCsvKeyFieldSep, m_strFieldSep.c_str());
    }
    // Needed although leaving the edit does the same: Enter pressed inside the path edit starts
    // the run without moving the focus.
    const std::string chosen = NormalizePath();
    std::string error;
    // The result is 0 to go ahead, otherwise the string id of the message to show. The error text
    // is used by the default case.
    const unsigned check = CheckCsvStart(m_bImport, m_strFieldSep, m_strDecimalSep, chosen, &error, m_strFolder);
    switch (check) {
    case 0:
        EndDialog(IDOK);
        return;
    case kStrCsvOverwrite:
        // Yes ends the dialog like a passed check; any other answer falls through to the path edit
        // so another file can be named.
        if (Message(table.FormatId(kStrCsvOverwrite, m_strPath), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            EndDialog(IDOK);
            return;
        }
        break;
    case kStrCsvPathNotValid:
        Message(table.LoadTranslatedString(kStrCsvPathNotValid), MB_ICONSTOP);
        break;
    case kStrCsvFileMissing:
        Message(table.FormatId(kStrCsvFileMissing, m_strPath), MB_ICONSTOP);
        break;
    default:
        Message(table.FormatString1(check, error), MB_ICONSTOP);
        break;
    }
    m_editPath->setFocus();
}

void CImportExport::keyPressEvent(QKeyEvent* event)
{
    // Both the main and the keypad Enter are consumed here, so the base class does not act on the
    // same key as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnStart();
        return;
    }
    CMyFontDialog::keyPressEvent(event);
}

bool CImportExport::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still goes on to the base class, as the edit needs its own
    // focus handling.
    if (watched == m_editPath && event->type() == QEvent::FocusOut)
        NormalizePath();
    return CMyFontDialog::eventFilter(watched, event);
}

} // namespace talvoro
