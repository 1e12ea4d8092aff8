#pragma once
// The recurrence dialog: the interval in days, the end date and the weekdays;
// Generate writes the series straight into the schedules list.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "scanning/SkedRecurrence.h"

#include <array>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

namespace talvoro {

class CLanguageTable;
class Prompter;
class SkedList;

class CSkedRicorsivo : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 283;
    static constexpr int IDC_INTERVAL = 1249;
    static constexpr int IDC_END = 1248;
    // Monday to Sunday.
    static constexpr std::array<int, 7> kWeekdayIds{1210, 1211, 1212, 1213, 1214, 1215, 1209};

    CSkedRicorsivo(QWidget* parent, const CLanguageTable& language, Prompter& prompter);

    // Filled before the dialog opens: the schedule's fields and start date.
    SkedRecurrence m_series;
    SkedList* m_pList = nullptr;

    QWidget* Control(int id) const;
    void OnGenerate();

protected:
    bool OnInitDialog() override;
    void OnOK() override { OnGenerate(); }

private:
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    QLineEdit* m_editInterval;
    QDateTimeEdit* m_end;
    std::array<QCheckBox*, 7> m_days{};
    CToolTipLoc m_toolTip;
};

} // namespace talvoro
