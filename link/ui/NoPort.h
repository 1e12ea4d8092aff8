#pragma once
// The warning shown when the radio does not answer the speed test: it names
// the CI-V port and offers Exit or working off line (Setup is usually hidden).

#include "core/ui/MyFontDialog.h"

class QLabel;
class QPushButton;

namespace talvoro {

class CLanguageTable;
class Prompter;

class CNoPort : public CMyFontDialog {
    Q_OBJECT
public:
    // Choices left in m_nResult.
    static constexpr int kNone = 0;
    static constexpr int kExit = 1;
    static constexpr int kSetup = 2;
    static constexpr int kOffLine = 3;

    explicit CNoPort(QWidget* parent = nullptr);

    // The language table and message boxes (the application's when not set).
    void SetServices(const CLanguageTable* table, Prompter* prompter);

    int m_nPort = 0;
    int m_nResult = kNone;
    bool m_bShowSetup = true;

    QLabel* MessageStatic() const { return m_staticMessage; }
    QPushButton* SetupButton() const { return m_btnSetup; }
    QPushButton* ExitButton() const { return m_btnExit; }
    QPushButton* OffLineButton() const { return m_btnOffLine; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;      // Setup (the default button)
    void OnCancel() override;  // Exit, Esc and the close box

private:
    void OnWorkOffLine();
    const CLanguageTable* Table() const;
    Prompter* Prompts() const;

    QLabel* m_staticMessage;
    QPushButton* m_btnSetup;
    QPushButton* m_btnExit;
    QPushButton* m_btnOffLine;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;
};

} // namespace talvoro
