/*
 * Asks for one of two actions and leaves the answer in m_nChoice. Both buttons go through Choose,
 * which stores 1 or 2 and ends the dialog with IDOK, while OnCancel stores 0 and ends it with
 * IDCANCEL.
 */
#include "panel/ui/BandStacking.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/TranslateDialog.h"
#include "platform/Prompter.h"

#include <QHBoxLayout>

namespace talvoro {

namespace {
constexpr int kHandCursor = 207;
constexpr unsigned kTipRecall = 1364;
constexpr unsigned kTipSave = 1365;
} // namespace

CBandStacking::CBandStacking(QWidget* parent)
    : CMyFontDialog(IDD, parent), m_btnRecall(new CMyBtnST(this)), m_btnSave(new CMyBtnST(this))
{
    setWindowTitle(QStringLiteral("Band Stacking"));
    m_btnRecall->setText(QStringLiteral("Recall"));
    m_btnSave->setText(QStringLiteral("Save"));
    SetControlId(m_btnRecall, 1281);
    SetControlId(m_btnSave, 1282);
    m_btnRecall->setDefault(true);
    // Keeps Save from becoming the default button when it gets the focus.
    m_btnSave->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_btnRecall);
    layout->addWidget(m_btnSave);
    connect(m_btnRecall, &QPushButton::clicked, this, [this] { Choose(1); });
    connect(m_btnSave, &QPushButton::clicked, this, [this] { Choose(2); });
}

bool CBandStacking::OnInitDialog()
{
    // The caller's table comes first, then the application's; with neither, the texts set in the
    // constructor stay.
    const CLanguageTable* table = m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
    if (table)
        TranslateDialog(this, *table);
    for (CMyBtnST* b : {m_btnRecall, m_btnSave})
        b->SetBtnCursor(kHandCursor);
    // Guards against a repeated initialisation: no second tooltip object is made when the dialog
    // already has one as a child.
    if (!findChild<CToolTipLoc*>()) {
        auto* tips = new CToolTipLoc;
        tips->setParent(this);
        tips->Create(this, table);
        tips->AddToolId(m_btnRecall, kTipRecall);
        tips->AddToolId(m_btnSave, kTipSave);
    }
    return true;
}

void CBandStacking::OnCancel()
{
    // Clears a choice left from an earlier run, which the caller could otherwise read as an
    // answer.
    m_nChoice = 0;
    EndDialog(IDCANCEL);
}

void CBandStacking::Choose(int choice)
{
    m_nChoice = choice;
    EndDialog(IDOK);
}

} // namespace talvoro
