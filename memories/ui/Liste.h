#pragma once
// The pick list: a small modal dialog that shows the values a grid cell may
// take, preselects the cell's current text and hands back the chosen entry.
// The memory grids open it inside their begin-edit notification.

#include "core/ui/MyFontDialog.h"

#include <QString>

class QListWidget;

namespace talvoro {

class CLanguageTable;

class CListe : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 307;
    static constexpr int IDC_LIST = 1210;

    explicit CListe(QWidget* parent = nullptr);

    // Which list (PickListKind), set before DoModal; 0 gives an empty list.
    int m_nList = 0;
    // In: the cell's text; out, after IDOK: the chosen entry (bytes).
    std::string m_strValue;
    // The language table (the application's when not set).
    const CLanguageTable* m_pTable = nullptr;

    QListWidget* List() const { return m_list; }

protected:
    bool OnInitDialog() override;
    // Enter or a double click: the selected entry; without one the dialog
    // ends with IDCANCEL and the caller's text stays.
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* m_list;
};

// Runs the pick list for a cell: the chosen entry, or the text unchanged
// (false) when the user cancelled or the list is empty.
bool RunPickList(QWidget* parent, int list, std::string& value);

} // namespace talvoro
