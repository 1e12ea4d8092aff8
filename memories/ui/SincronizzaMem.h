#pragma once
// The synchronisation dialog: the range of channels, what to do with a
// channel present both in the radio and in the file, the two delete options
// and the duplex measurement; Start runs CMemorySync, Abort leaves.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "memories/ui/ChannelRangeEdits.h"

#include <string>

class QCheckBox;
class QComboBox;

namespace talvoro {

class CIni;
class CLanguageTable;
class CNumEdit;
class MemoryRadio;

class CSincronizzaMem : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 305;

    CSincronizzaMem(MemoryRadio& radio, QWidget* parent = nullptr);

    std::string m_strFilePath;
    bool m_bAfterImport = false;
    int m_nFirst = 1;
    int m_nLast = 99;
    bool m_bUsePtt = false;
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr; // unset: the application's

    void OnStart();
    QCheckBox* DeleteFromRadio() const { return m_chkDeleteFromRadio; }
    QCheckBox* DeleteFromList() const { return m_chkDeleteFromList; }
    QComboBox* Actions() const { return m_cbAction; }
    QCheckBox* UsePtt() const { return m_chkUsePtt; }
    CNumEdit* FirstEdit() const { return m_range.First(); }
    CNumEdit* LastEdit() const { return m_range.Last(); }
    const CToolTipLoc& ToolTips() const { return m_toolTip; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}

private:
    CIni* Ini() const;
    const CLanguageTable* Table() const;
    std::string Text(unsigned id) const;
    void Message(unsigned id);

    MemoryRadio& m_radio;
    ChannelRangeEdits m_range;
    QComboBox* m_cbAction;
    QCheckBox* m_chkDeleteFromRadio;
    QCheckBox* m_chkDeleteFromList;
    QCheckBox* m_chkUsePtt;
    CToolTipLoc m_toolTip;
};

// Runs the dialog modally on the radio memory file; false when it ended with Abort.
bool RunSynchronization(QWidget* parent, MemoryRadio& radio, const std::string& path, bool afterImport);

// The range check of the reading and synchronisation dialogs: 0 when usable,
// else the message (1228 first, 1229 last).
unsigned CheckChannelRange(int first, int last);

} // namespace talvoro
