#pragma once
// The deletion of schedules between two dates: start and end as date and
// time, proposed from the earliest schedule to the present minute; Proceed
// asks and then deletes from the schedules list.

#include "core/ui/MyFontDialog.h"

#include <ctime>
#include <functional>

class QDateEdit;

namespace talvoro {

class CLanguageTable;
class CTimeEdit;
class Prompter;
class SkedList;

class CSkedsCancella : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 284;
    static constexpr int IDC_START_TIME = 1148;
    static constexpr int IDC_START_DATE = 1146;
    static constexpr int IDC_END_TIME = 1149;
    static constexpr int IDC_END_DATE = 1147;
    static constexpr int IDC_PROCEED = 1113;

    CSkedsCancella(QWidget* parent, const CLanguageTable& language, Prompter& prompter);

    void SetLists(SkedList* list) { m_pList = list; }
    // The system's UTC clock (tests set a fixed one).
    std::function<std::time_t()> m_now;

    QWidget* Control(int id) const;
    void OnProceed();

protected:
    bool OnInitDialog() override;
    // Enter ends the dialog with OK: it has no default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The date and time of a pair of controls, as a key is read.
    std::time_t TimeOf(const QDateEdit* date, const CTimeEdit* time) const;
    void Show(const std::string& key, QDateEdit* date, CTimeEdit* time);

    const CLanguageTable& m_language;
    Prompter& m_prompter;
    SkedList* m_pList = nullptr;
    CTimeEdit* m_startTime;
    QDateEdit* m_startDate;
    CTimeEdit* m_endTime;
    QDateEdit* m_endDate;
};

} // namespace talvoro
