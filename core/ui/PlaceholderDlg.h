#pragma once
// The main window until the front panel exists: a window that says so and
// shows the version. The application-wide keys reach it and do nothing.

#include "core/ui/MainWindow.h"
#include "core/ui/MyFontDialog.h"

namespace talvoro {

class CTalvoroApp;

class CPlaceholderDlg : public CMyFontDialog, public MainWindow {
    Q_OBJECT
public:
    explicit CPlaceholderDlg(CTalvoroApp& app);

    CMyFontDialog& GetDialog() override { return *this; }
    void SetOtherFont(const std::string&, int) override {}
    int GetPttKey() const override { return 0; }
    bool IsTransmitting() const override { return false; }
    void SetPtt(bool) override {}
    void StepFrequency(int, int) override {}

protected:
    bool OnInitDialog() override;

private:
    CTalvoroApp& m_app;
};

} // namespace talvoro
