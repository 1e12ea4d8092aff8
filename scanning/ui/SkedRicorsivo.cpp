/*
 * Asks for a repeat interval, an end date and weekdays, and has GenerateRecurrence write the
 * resulting series into a schedules list. The caller sets m_series and m_pList before opening the
 * dialog, because OnInitDialog works out the proposed end date from the start of the series.
 * OnGenerate asks for confirmation, checks the end date and the interval, and adds the entries
 * behind a progress window. A failed check leaves the dialog open for correction; success ends it
 * with 1.
 */
#include "scanning/ui/SkedRicorsivo.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/ProgressDlg.h"
#include "core/LanguageTable.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"
#include "scanning/SkedList.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace talvoro {

namespace {

constexpr unsigned IDS_CREATE = 1336;
constexpr unsigned IDS_DATE_NOT_VALID = 1337;
constexpr unsigned IDS_INTERVAL_NOT_VALID = 1338;
constexpr unsigned IDS_TIP_GENERATE = 1335;
constexpr unsigned IDS_TIP_ABORT = 1319;
constexpr unsigned IDS_SKEDS = 2004;
// Monday first, in the order of kWeekdayIds: one index picks the name, the control id, the check
// box and the weekday flag of the series, so all of them must be reordered together.
const char* const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

} // namespace

CSkedRicorsivo::CSkedRicorsivo(QWidget* parent, const CLanguageTable& language, Prompter& prompter)
    : CMyFontDialog(IDD, parent), m_language(language), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Talvoro - Generate recur sked"));
    m_editInterval = new QLineEdit;
    SetControlId(m_editInterval, IDC_INTERVAL);
    // The validator accepts 0, and the field can still be empty on Generate, so OnGenerate checks
    // the interval again.
    m_editInterval->setValidator(new QIntValidator(0, INT_MAX, m_editInterval));
    m_end = new QDateTimeEdit;
    SetControlId(m_end, IDC_END);
    m_end->setTimeSpec(Qt::UTC);
    m_end->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_end->setCalendarPopup(true);
    m_end->setMinimumDate(QDate(1970, 1, 1));
    m_end->setMaximumDate(QDate(9999, 12, 31));
    auto* days = new QGridLayout;
    days->addWidget(new QLabel(QStringLiteral("Days :")), 0, 0);
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        m_days[i] = new QCheckBox(QString::fromLatin1(kDayNames[i]));
        SetControlId(m_days[i], kWeekdayIds[i]);
        // Four days to a row, right of the label: Thursday (3) lands in row 0, column 4, Friday
        // (4) in row 1, column 1.
        days->addWidget(m_days[i], static_cast<int>(i / 4), static_cast<int>(i % 4) + 1);
    }
    auto* generate = MakeIdButton("Generate", 1);
    auto* abort = MakeIdButton("Abort", 2);
    generate->setDefault(true);
    connect(generate, &QPushButton::clicked, this, &CSkedRicorsivo::OnGenerate);
    connect(abort, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* repeat = new QHBoxLayout;
    repeat->addWidget(new QLabel(QStringLiteral("Repeat this sked each ")));
    repeat->addWidget(m_editInterval);
    repeat->addWidget(new QLabel(QStringLiteral("days up to ")));
    repeat->addWidget(m_end);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(generate);
    buttons->addWidget(abort);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(repeat);
    layout->addLayout(days);
    layout->addLayout(buttons);
}

QWidget* CSkedRicorsivo::Control(int id) const
{
    return FindControl(this, id);
}

bool CSkedRicorsivo::OnInitDialog()
{
    TranslateDialog(this, m_language);
    m_toolTip.Create(this, &m_language);
    m_toolTip.AddToolId(Control(1), IDS_TIP_GENERATE);
    m_toolTip.AddToolId(Control(2), IDS_TIP_ABORT);
    for (QCheckBox* day : m_days)
        day->setChecked(true);
    m_editInterval->setText(QStringLiteral("1"));
    // The edit displays just the date, but its value keeps the time of day of the start, which
    // OnGenerate reads back with it.
    m_end->setDateTime(QDateTime::fromSecsSinceEpoch(
        m_series.start + kRecurrenceDefaultDays * kSkedSecondsPerDay, QTimeZone::utc()));
    return true;
}

void CSkedRicorsivo::OnGenerate()
{
    if (m_prompter.messageBox(m_language.LoadTranslatedString(IDS_CREATE), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return;
    // Works on a copy, so a refused end date or interval leaves m_series as the caller filled it.
    SkedRecurrence series = m_series;
    series.end = m_end->dateTime().toSecsSinceEpoch();
    const long long days = RecurrenceDays(series.start, series.end);
    if (days < 1) {
        m_prompter.messageBox(m_language.LoadTranslatedString(IDS_DATE_NOT_VALID), MB_ICONSTOP, 0);
        m_end->setFocus();
        return;
    }
    // toLongLong gives 0 for an empty text, so an empty field and a typed 0 are both refused
    // below.
    series.interval = m_editInterval->text().toLongLong();
    if (series.interval < 1) {
        m_prompter.messageBox(m_language.LoadTranslatedString(IDS_INTERVAL_NOT_VALID), MB_ICONSTOP, 0);
        m_editInterval->setFocus();
        return;
    }
    for (std::size_t i = 0; i < m_days.size(); ++i)
        series.weekdays[i] = m_days[i]->isChecked();

    CProgressDlg progress;
    const std::string skeds = m_language.LoadTranslatedString(IDS_SKEDS);
    progress.Create(this);
    progress.SetCaption(skeds);
    // The bar counts the days of the series, not the entries written. It takes int values, so
    // longer spans are cut to INT_MAX.
    progress.SetRange(0, static_cast<int>(std::min<long long>(days, INT_MAX)), skeds);
    progress.SetStep(static_cast<int>(std::min<long long>(series.interval, INT_MAX)));
    if (m_pList)
        GenerateRecurrence(*m_pList, series, [&](long long offset) {
            progress.SetPos(static_cast<int>(std::min<long long>(offset, INT_MAX)));
        });
    progress.DestroyWindow();
    EndDialog(1);
}

} // namespace talvoro
