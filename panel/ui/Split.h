#pragma once
// The split presets page.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

#include <string>

namespace talvoro {

class CSplit : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 144;

    CSplit();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The presets file (data folder + "Split.Dat").
    std::string m_strFile;

    void SavePresets() {}
};

extern CSplit* pSplit;

} // namespace talvoro
