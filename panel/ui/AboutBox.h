#pragma once
// The about page: the program icon, the program line with its version, the
// product line, the web and forum links (the mail link is kept hidden), a
// picture of the radio and the total run time.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CAboutView;

class CAboutBox : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 150;

    CAboutBox();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // Shows the run time of so many minutes ("CurrentSet"/"Vita").
    void ShowRunTime(int minutes);
    int m_nRunTime = 0;

    // The page's help topic is the program's general one.
    unsigned GetHelpContextId() const override { return 100; }
    CAboutView* View() const { return m_view; }

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* e) override;

private:
    CAboutView* m_view;
    bool m_bInitialised = false;
};

extern CAboutBox* pAboutBox;

} // namespace talvoro
