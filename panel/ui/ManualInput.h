#pragma once
// Manual entry of a number: the entry field, the valid range, and three
// buttons that take the lower limit, the middle and the upper limit. The
// dialog only collects the number; the caller checks it against its limits.

#include "core/ui/MyFontDialog.h"

#include <string>

class QLabel;
class QPushButton;

namespace talvoro {

class CLanguageTable;
class CNumEdit;

class CManualInput : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 292;

    explicit CManualInput(QWidget* parent = nullptr);

    // Set by the caller.
    double m_dValue = 0.0;          // shown at the start
    std::string m_strLower;         // limit texts: "%d", or "%d Hz"
    std::string m_strUpper;
    int m_nDecimals = 0;
    bool m_bSign = false;
    // The language table (the application's when not set).
    const CLanguageTable* m_pTable = nullptr;

    // Set by the dialog: the presets, and the result after OK.
    double m_dLower = 0.0;
    double m_dMiddle = 0.0;
    double m_dUpper = 0.0;
    double m_dResult = 0.0;

    CNumEdit* EntryEdit() const { return m_editEntry; }
    QLabel* LimitsLabel() const { return m_staticLimits; }
    // The lower (0), middle (1) and upper (2) preset button.
    QPushButton* PresetButton(int index) const { return m_btnPreset[index]; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPreset(int index);
    const CLanguageTable* Table() const;

    CNumEdit* m_editEntry;
    CNumEdit* m_editFormat;         // hidden: formats the preset values
    QLabel* m_staticLimits;
    QPushButton* m_btnPreset[3];
    bool m_bSelectOnFocus = false;  // a focus selects the value until the operator acts in the field
};

} // namespace talvoro
