#pragma once
// What the application object needs of the main window: the dialog that start-up
// runs modally, the fonts of the separate windows, and the commands of the
// application-wide keys (PTT hot key, F2 to F9).

#include <string>

namespace talvoro {

class CMyFontDialog;

class MainWindow {
public:
    virtual ~MainWindow() = default;

    // The window that start-up runs with DoModalWithFont.
    virtual CMyFontDialog& GetDialog() = 0;
    // The font of the separate windows ("CurrentSet"/"FontOther", "FontSizeOther").
    virtual void SetOtherFont(const std::string& face, int size) = 0;

    // "Setup"/"PTTKey": a virtual-key code (0 none, 17, 18, 122, 123).
    virtual int GetPttKey() const = 0;
    // The last transmit request (the PTT window's m_bTx).
    virtual bool IsTransmitting() const = 0;
    virtual void SetPtt(bool on) = 0;
    // A tuning-step button's command: the button id and the step in hertz.
    virtual void StepFrequency(int buttonId, int step) = 0;
};

} // namespace talvoro
