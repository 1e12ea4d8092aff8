#pragma once
// The reading range dialog of "Read mem.": the first and last channel, the
// duplex default (DUP + or DUP -) or the measurement by transmitting.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "memories/ui/ChannelRangeEdits.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace talvoro {

class CButtonST;
class CColorStaticST;
class CIni;
class CLanguageTable;
class CNumEdit;

class CLeggiMem : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 238;

    // pttAvailable: a PTT port is set or the driver library keys the transmitter.
    CLeggiMem(bool pttAvailable, QWidget* parent = nullptr);

    int m_nFirst = 1;
    int m_nLast = 99;
    int m_bDupPlus = 0;
    int m_bDupMinus = 0;
    int m_bUsePtt = 0;
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr; // unset: the application's
    // The range error's message (its string id); unset: a message box.
    std::function<void(unsigned)> m_message;

    CNumEdit* FirstEdit() const { return m_range.First(); }
    CNumEdit* LastEdit() const { return m_range.Last(); }
    QCheckBox* UsePtt() const { return m_chkUsePtt; }
    CButtonST* DupPlus() const { return m_btnDupPlus; }
    CButtonST* DupMinus() const { return m_btnDupMinus; }
    CColorStaticST* Warning() const { return m_labelWarning; }
    const CToolTipLoc& ToolTips() const { return m_toolTip; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void UpdatePttControls();
    CIni* Ini() const;
    const CLanguageTable* Table() const;

    bool m_bPttAvailable;
    ChannelRangeEdits m_range;
    QCheckBox* m_chkUsePtt;
    CButtonST* m_btnDupPlus;
    CButtonST* m_btnDupMinus;
    QLabel* m_labelDefault;
    CColorStaticST* m_labelWarning;
    QPushButton* m_btnRead;
    QPushButton* m_btnCancel;
    CToolTipLoc m_toolTip;
};

} // namespace talvoro
