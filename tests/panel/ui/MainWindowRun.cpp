#include "MainWindowRun.h"

#include "core/ui/TalvoroApp.h"
#include "panel/ui/TalvoroDlg.h"

#include <QApplication>
#include <QTimer>

namespace talvoro::test {

bool RunMainWindow(CTalvoroApp& app, CTalvoroDlg& dlg, const std::function<void()>& act)
{
    app.m_pMainDlg = &dlg;
    bool ran = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dlg, [&] {
        if (ran || QApplication::activeModalWidget() != &dlg || !dlg.isVisible())
            return;
        ran = true;
        timer.stop();
        act();
        if (dlg.isVisible())
            dlg.close();
    });
    timer.start(20);
    dlg.DoModalWithFont("Arial", 9);
    app.m_pMainDlg = nullptr;
    return ran;
}

} // namespace talvoro::test
