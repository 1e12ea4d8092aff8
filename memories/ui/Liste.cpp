/*
 * Shows one list of permitted values and returns the picked one. RunPickList copies the list
 * number and the current text into the dialog, OnInitDialog builds the rows from them, and OnOK
 * stores the pick for RunPickList to copy back.
 */
#include "memories/ui/Liste.h"

#include "controls/ui/ControlId.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "memories/PickList.h"
#include "platform/Prompter.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace talvoro {

CListe::CListe(QWidget* parent) : CMyFontDialog(IDD, parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Select"));
    SetControlId(m_list, IDC_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CListe::OnInitDialog()
{
    const CLanguageTable* table = m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
    if (table)
        TranslateDialog(this, *table);
    m_list->clear();
    const std::vector<std::string> entries = PickListEntries(m_nList);
    for (const std::string& entry : entries)
        m_list->addItem(QString::fromLatin1(entry.data(), static_cast<int>(entry.size())));
    // A negative index means the text matches no entry; the list then opens with nothing selected,
    // and Enter does not pick a row by accident.
    const int selected = PickListSelection(entries, m_strValue);
    m_list->setCurrentRow(selected);
    if (selected < 0)
        m_list->clearSelection();
    return true;
}

void CListe::OnOK()
{
    // A row can be current without being selected, so both are tested before its text is taken.
    const QListWidgetItem* item = m_list->currentRow() >= 0 ? m_list->currentItem() : nullptr;
    if (!item || !item->isSelected()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_strValue = item->text().toStdString();
    EndDialog(IDOK);
}

void CListe::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    CMyFontDialog::keyPressEvent(event);
}

bool RunPickList(QWidget* parent, int list, std::string& value)
{
    CListe dlg(parent);
    dlg.m_nList = list;
    dlg.m_strValue = value;
    // The caller's string is written only after IDOK.
    if (dlg.DoModal() != IDOK)
        return false;
    value = dlg.m_strValue;
    return true;
}

} // namespace talvoro
