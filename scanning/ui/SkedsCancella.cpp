/*
 * Lets the user pick a start and an end in UTC and deletes the schedules DeleteSkedsBetween finds
 * in that span. The constructor only builds the controls. OnInitDialog fills them, the start from
 * the first list entry and the end from m_now. OnProceed reads them back as seconds, asks, and
 * works on the list under a progress window. SetLists has to come before the dialog initialises,
 * otherwise no start is proposed, and without a list a confirmed Proceed deletes nothing.
 */
#include "scanning/ui/SkedsCancella.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/MaskEdit.h"
#include "controls/ui/ProgressDlg.h"
#include "core/LanguageTable.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"
#include "scanning/SkedList.h"
#include "scanning/SkedRecord.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace talvoro {

namespace {

constexpr unsigned IDS_CONFIRM = 1175;
constexpr unsigned IDS_STOP_DELETING = 9951;
constexpr unsigned IDS_SKEDS = 2004;
// The time control takes a whole QDateTime, so Show needs some date to go with the time. TimeOf
// reads back only hour and minute, so this date has no part in the result.
const QDate kTimeEditDate(1899, 12, 30);

QDateEdit* MakeDate(int id)
{
    auto* d = new QDateEdit;
    SetControlId(d, id);
    d->setTimeSpec(Qt::UTC);
    d->setCalendarPopup(true);
    // The lower limit is the day of the epoch, so TimeOf cannot give a negative count of seconds.
    d->setMinimumDate(QDate(1970, 1, 1));
    d->setMaximumDate(QDate(9999, 12, 31));
    return d;
}

CTimeEdit* MakeTime(int id)
{
    auto* t = new CTimeEdit;
    SetControlId(t, id);
    return t;
}

} // namespace

CSkedsCancella::CSkedsCancella(QWidget* parent, const CLanguageTable& language, Prompter& prompter)
    : CMyFontDialog(IDD, parent), m_now([] { return std::time(nullptr); }), m_language(language),
      m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Talvoro - Delete Skeds"));
    m_startTime = MakeTime(IDC_START_TIME);
    m_startDate = MakeDate(IDC_START_DATE);
    m_endTime = MakeTime(IDC_END_TIME);
    m_endDate = MakeDate(IDC_END_DATE);
    auto* proceed = MakeIdButton("Proceed", IDC_PROCEED);
    auto* abort = MakeIdButton("Abort", 2);
    // No default button: Enter ends the dialog.
    proceed->setAutoDefault(false);
    abort->setAutoDefault(false);
    connect(proceed, &QPushButton::clicked, this, &CSkedsCancella::OnProceed);
    connect(abort, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Delete programmed skeds from")), 0, 0);
    grid->addWidget(m_startTime, 0, 1);
    grid->addWidget(m_startDate, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Delete programmed skeds to")), 1, 0);
    grid->addWidget(m_endTime, 1, 1);
    grid->addWidget(m_endDate, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(proceed);
    buttons->addWidget(abort);
    // Installing the layout on the dialog makes the dialog the parent of the widgets in it, which
    // is why those made with plain new are not deleted here.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

QWidget* CSkedsCancella::Control(int id) const
{
    return FindControl(this, id);
}

// Splits a key's moment over a date and a time control, both in UTC. A moment of 90000 seconds
// shows as 2 January 1970 and 01:00. A key that cannot be read leaves both controls as they were.
void CSkedsCancella::Show(const std::string& key, QDateEdit* date, CTimeEdit* time)
{
    const auto t = SkedKeyToTime(key);
    if (!t)
        return;
    const QDateTime value = QDateTime::fromSecsSinceEpoch(*t, QTimeZone::utc());
    date->setDate(value.date());
    time->SetTime(QDateTime(kTimeEditDate, value.time(), QTimeZone::utc()));
}

bool CSkedsCancella::OnInitDialog()
{
    TranslateDialog(this, m_language);
    // Entry 0 stands for the earliest schedule, which relies on the list being in time order.
    if (m_pList && m_pList->Count() > 0)
        Show(std::string(m_pList->At(0).key), m_startDate, m_startTime);
    Show(SkedTimeToKey(m_now()), m_endDate, m_endTime);
    return true;
}

void CSkedsCancella::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    CMyFontDialog::keyPressEvent(event);
}

std::time_t CSkedsCancella::TimeOf(const QDateEdit* date, const CTimeEdit* time) const
{
    const QDateTime t = time->GetTime();
    // Seconds are dropped and an invalid time counts as midnight. 2 January 1970 with 01:00:45
    // gives 90000, not 90045.
    const QTime hm = t.isValid() ? QTime(t.time().hour(), t.time().minute()) : QTime(0, 0);
    return QDateTime(date->date(), hm, QTimeZone::utc()).toSecsSinceEpoch();
}

void CSkedsCancella::OnProceed()
{
    const std::time_t from = TimeOf(m_startDate, m_startTime);
    const std::time_t to = TimeOf(m_endDate, m_endTime);
    const auto text = [](const CTimeEdit* time, const QDateEdit* date) {
        return EncodeText(time->text() + QLatin1Char(' ') + date->text());
    };
    const std::string question = m_language.FormatId(IDS_CONFIRM, text(m_startTime, m_startDate),
                                                     text(m_endTime, m_endDate));
    // No is the default button, so a stray Enter deletes nothing. Any answer but Yes leaves the
    // dialog open with its values.
    if (m_prompter.messageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) != IDYES)
        return;
    if (!m_pList || m_pList->Count() == 0)
        return;
    CProgressDlg progress;
    const std::string skeds = m_language.LoadTranslatedString(IDS_SKEDS);
    progress.Create(this);
    progress.SetCaption(skeds);
    // The count is taken before the deletion starts, so the range stays fixed while the list
    // shrinks.
    progress.SetRange(1, m_pList->Count(), skeds);
    progress.SetStep(1);
    int position = 0;
    DeleteSkedsBetween(*m_pList, from, to, [&] {
        // Incremented before use, so the first call shows 1, the lower end of the range.
        progress.SetPos(++position);
        // The question comes up only after a cancel was seen, and the callback returns true only
        // when that question is answered Yes.
        return progress.PollCancel()
            && m_prompter.messageBox(m_language.LoadTranslatedString(IDS_STOP_DELETING),
                                     MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0)
                   == IDYES;
    });
    progress.DestroyWindow();
    // Reached after a stopped deletion as well, so the result 1 does not tell whether the whole
    // span was worked through.
    EndDialog(1);
}

} // namespace talvoro
