/*
 * Asks for one of two VFOs: a click on either button goes through Choose, which stores 1 for VFO A
 * or 0 for VFO B and ends the dialog with IDOK.
 */
#include "panel/ui/SceltaVFO.h"

#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

CSceltaVFO::CSceltaVFO(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_btnVfoA(new QPushButton(QStringLiteral("VFO A"), this)),
      m_btnVfoB(new QPushButton(QStringLiteral("VFO B"), this))
{
    setWindowTitle(QStringLiteral("Talvoro"));
    SetControlId(m_btnVfoA, 1031);
    SetControlId(m_btnVfoB, 1032);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnVfoA);
    buttons->addWidget(m_btnVfoB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose the VFO in Use"), this), 0, Qt::AlignCenter);
    layout->addLayout(buttons);
    connect(m_btnVfoA, &QPushButton::clicked, this, [this] { Choose(1); });
    connect(m_btnVfoB, &QPushButton::clicked, this, [this] { Choose(0); });
}

bool CSceltaVFO::OnInitDialog()
{
    // A table set by the caller wins over the application's; with neither, the texts stay as the
    // constructor wrote them.
    const CLanguageTable* table = m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
    if (table)
        TranslateDialog(this, *table);
    return true;
}

void CSceltaVFO::OnOK()
{
    // Only the two buttons choose: an OK without a choice would read as VFO B.
}

void CSceltaVFO::Choose(int choice)
{
    // Stored before the dialog ends, so the value is in place when the caller sees IDOK.
    m_nChoice = choice;
    EndDialog(IDOK);
}

} // namespace talvoro
