#pragma once
// The custom command keys window: six keys, each sending its user-defined
// CI-V command; a right click on a key opens its editor.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/CustomKeys.h"

#include <array>

namespace talvoro {

class CBtnSubClass;
class CIni;
class CLanguageTable;
class CProfile;
class Prompter;

class CCustomKey : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 313;
    // The buttons of keys 1 to 6.
    static constexpr std::array<int, kCustomKeyCount> kKeyIds = {1113, 1184, 1114, 1115, 1116, 1117};

    CCustomKey();

    // The main window creates the window: from then on it places it.
    void SetMainWindow(QWidget* main);
    QWidget* m_pMainDlg = nullptr;
    bool m_bInitialized = false;

    // Reads the six definitions and shows their captions.
    void LoadKeys();
    // Presses key n (1 to 6): sends its command; a stored command that is
    // not even hexadecimal digits sends nothing and says so.
    void SendKey(int n);
    // Runs the editor of key n, then reloads the keys whatever it ended with.
    void EditKey(int n);
    void SaveWindowPosition();

    CBtnSubClass* KeyButton(int n) const { return m_btnKeys.at(static_cast<std::size_t>(n - 1)); }
    const CCustomKeys& Keys() const { return m_keys; }

protected:
    bool OnInitDialog() override;
    // Closed or hidden (also when the program closes): the position is kept.
    void setVisible(bool visible) override;

private:
    CIni* Ini() const;
    CProfile* Profile() const;
    const CLanguageTable* Table() const;

    CCustomKeys m_keys;
    std::array<CBtnSubClass*, kCustomKeyCount> m_btnKeys{};
    CToolTipLoc m_toolTip;
};

extern CCustomKey* pCustomKey;

} // namespace talvoro
