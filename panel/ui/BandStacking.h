#pragma once
// Asks whether a band-stacking register key recalls or saves.

#include "core/ui/MyFontDialog.h"

namespace talvoro {

class CLanguageTable;
class CMyBtnST;

class CBandStacking : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 297;

    explicit CBandStacking(QWidget* parent = nullptr);

    // 0 nothing, 1 recall, 2 save.
    int m_nChoice = 0;
    // The language table (the application's when not set).
    const CLanguageTable* m_pTable = nullptr;

    CMyBtnST* RecallButton() const { return m_btnRecall; }
    CMyBtnST* SaveButton() const { return m_btnSave; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Choose(int choice);

    CMyBtnST* m_btnRecall;
    CMyBtnST* m_btnSave;
};

} // namespace talvoro
