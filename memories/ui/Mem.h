#pragma once
// The memories page: the memory groups and the switches of the two memory windows.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

#include <string>

class QComboBox;
class QPushButton;

namespace talvoro {

class CMem : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 146;

    CMem();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // Fills the group list: "_base" first.
    void FillGroupList(int select);
    // "MemPC.Dat" for "_base", else the group name + ".MEM".
    std::string GetGroupFileName() const;
    std::string GetSelectedGroup() const;

    QPushButton* m_btnPcMem;
    QPushButton* m_btnRadioMem;
    QComboBox* m_comboGroup;
};

extern CMem* pMem;

} // namespace talvoro
