#pragma once
// The schedules page.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"
#include "panel/RecordListSource.h"

#include <string>
#include <vector>

namespace talvoro {

class CSkeds : public CTabPageSSL, public RecordListSource {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 227;

    CSkeds();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The schedules file (data folder + "Skeds.Dat").
    std::string m_strFile;

    void SaveSkeds() {}
    // The schedule records for the printed list; none yet.
    std::vector<std::string> RecordLines() const override { return {}; }
    // Runs the schedule due at the key ("%Y%m%d%H%M", UTC); true when one ran.
    bool CheckDueSkeds(int utcMinute, const std::string& key)
    {
        (void)utcMinute;
        (void)key;
        return false;
    }
};

extern CSkeds* pSkeds;

} // namespace talvoro
