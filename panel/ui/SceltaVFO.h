#pragma once
// Asks which VFO is in use when the main window does not know it.

#include "core/ui/MyFontDialog.h"

class QPushButton;

namespace talvoro {

class CLanguageTable;

class CSceltaVFO : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 139;

    explicit CSceltaVFO(QWidget* parent = nullptr);

    // 1 VFO A, 0 VFO B; read it only after OK (Cancel: none chosen).
    int m_nChoice = 0;
    // The language table (the application's when not set).
    const CLanguageTable* m_pTable = nullptr;

    QPushButton* VfoAButton() const { return m_btnVfoA; }
    QPushButton* VfoBButton() const { return m_btnVfoB; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Choose(int choice);

    QPushButton* m_btnVfoA;
    QPushButton* m_btnVfoB;
};

} // namespace talvoro
