#pragma once
// The PC memory window: the memories of the selected group.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"
#include "panel/ListPrinter.h"

#include <string>

namespace talvoro {

class CDlgMem : public CMyFontDialog, public ListPrinter {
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
    // Prints the grid; nothing yet.
    void PrintList() override {}
};

extern CDlgMem* pDlgMem;

} // namespace talvoro
