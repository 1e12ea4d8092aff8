#pragma once
// The PC memory window: the memories of the selected group.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"

#include <string>

namespace talvoro {

class CDlgMem : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 230;

    CDlgMem();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The memory file of the current group.
    std::string m_strFile;

    void SaveMemories() {}
    void SaveWindowPosition() {}
    void PrintList() {}
};

extern CDlgMem* pDlgMem;

} // namespace talvoro
