#pragma once
// The radio memory window: the radio's memory channels.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"
#include "panel/ListPrinter.h"

#include <cstdint>
#include <string>

namespace talvoro {

class CDlgMemRadio : public CMyFontDialog, public ListPrinter {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 4002;

    CDlgMemRadio();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The radio memories file (data folder + "MemRTX.Dat").
    std::string m_strFile;
    // Set by "Store R." just before the window is shown.
    std::uint8_t m_bPendingStore = 0;

    void SaveMemories() {}
    void SaveWindowPosition() {}
    void BlinkMemoryMode() {}
    // Prints the grid; nothing yet.
    void PrintList() override {}
};

extern CDlgMemRadio* pDlgMemRadio;

} // namespace talvoro
