#pragma once
// The PTT settings dialog: port and line of the PTT, hot key, clipboard
// texts, the PTT window's stay-on-top switch and the Tune time. It reads the
// ini file when it opens and writes it on OK; opened from the configuration
// dialog it also fills that dialog's fields.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "link/PttSettings.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace talvoro {

class CIni;
class CLanguageTable;
class CProfile;
class Prompter;

class CPTTSet : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 243;

    explicit CPTTSet(QWidget* parent = nullptr);

    // The ini file, language table and message boxes (the application's when not set).
    void SetServices(CIni* ini, const CLanguageTable* table, Prompter* prompter);
    // The COM-number map (the application's profile when not set) and where
    // the port enumeration looks (tests give a tree of their own).
    void SetPortSource(CProfile* profile, const PortEnumerationRoots& roots);

    // Set by the caller before the run.
    PttSetFields* m_pSetup = nullptr;   // the configuration dialog's fields, or null
    bool m_bDriverLink = false;
    bool m_bFromPttWindow = false;

    // The values as last moved from the controls.
    std::string m_strPttOn;
    std::string m_strPttOff;
    std::string m_strPort;              // "OFF" or "COM<n>"
    std::string m_strKey;
    int m_nTuneSec = 0;

    int KeyCodeFromName() const { return CPttSettings::KeyCodeFromName(m_strKey); }
    // Selects the code's name in the key list and returns it.
    std::string SelectKeyName(int code);

    QComboBox* PortCombo() const { return m_comboPort; }
    QComboBox* PinCombo() const { return m_comboPin; }
    QComboBox* KeyCombo() const { return m_comboKey; }
    QLineEdit* TuneEdit() const { return m_editTune; }
    QLineEdit* OnEdit() const { return m_editOn; }
    QLineEdit* OffEdit() const { return m_editOff; }
    QCheckBox* FrontCheck() const { return m_checkFront; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelChangePort();
    void UpdateControls();
    // The plain name of the chosen port line; "" when none is chosen.
    std::string ChosenPort() const;
    // The edit's text as bytes; an unchanged text keeps the bytes it was read as.
    std::string EditText(const QLineEdit* edit, const std::string& stored) const;
    CIni* Ini() const;
    const CLanguageTable* Table() const;
    Prompter* Prompts() const;
    CProfile* Profile() const;

    QComboBox* m_comboPort;
    QComboBox* m_comboPin;
    QComboBox* m_comboKey;
    QLineEdit* m_editTune;
    QLineEdit* m_editOn;
    QLineEdit* m_editOff;
    QCheckBox* m_checkFront;
    CToolTipLoc m_toolTip;
    CPttSettings::Values m_stored;   // as read at opening
    std::vector<PortLine> m_portLines;
    CIni* m_pIni = nullptr;
    CProfile* m_pProfile = nullptr;
    PortEnumerationRoots m_roots;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;
};

} // namespace talvoro
