/*
 * Asks for a channel range and for how the duplex direction is found while memories are read: a
 * fixed DUP + or DUP -, or the PTT. Clicks update the result fields at once, whereas the range is
 * taken from the edits when Read is pressed. The two duplex flags exclude each other and are both
 * 0 while the PTT is ticked; UpdatePttControls keeps that rule for the tick, the button handlers
 * for the pair. OnInitDialog applies the caller's fields and the saved tick before the user can
 * act.
 */
#include "memories/ui/LeggiMem.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "memories/MemoryMessage.h"
#include "memories/ui/MemoryWindow.h"
#include "memories/ui/SincronizzaMem.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace talvoro {

namespace {

constexpr const char* kSection = "Memorie";
constexpr const char* kKeyUsePtt = "UsaPTT";
// The transmit warning blinks red and black.
constexpr COLORREF kWarningRed = ColorRgb(255, 0, 0);
constexpr COLORREF kWarningBlack = ColorRgb(0, 0, 0);

} // namespace

CLeggiMem::CLeggiMem(bool pttAvailable, QWidget* parent) : CMyFontDialog(IDD, parent), m_bPttAvailable(pttAvailable)
{
    setWindowTitle(QStringLiteral("Talvoro - Memories reading and memorization"));
    m_chkUsePtt = new QCheckBox(QStringLiteral("Use the PTT to calculate the DUP"));
    SetControlId(m_chkUsePtt, 1189);
    m_btnDupPlus = MakeMemoryToggle(1049, "DUP +", kToggleImageAbove);
    m_btnDupMinus = MakeMemoryToggle(1051, "DUP -", kToggleImageAbove);
    m_labelDefault = new QLabel(QStringLiteral("or use DUP default value"));
    SetControlId(m_labelDefault, 1190);
    m_labelWarning = new CColorStaticST;
    m_labelWarning->setText(
        QStringLiteral("ATTENTION: the RTX will TRANSMIT during the reading of each memory.CONNECT ALL ANTENNA"));
    SetControlId(m_labelWarning, 1191);
    m_labelWarning->SetTextColor(kWarningRed);
    // Sets the two colours; the blinking itself is switched by UpdatePttControls.
    m_labelWarning->SetBlinkTextColors(kWarningRed, kWarningBlack);
    // Ids 1 and 2 are the usual values of IDOK and IDCANCEL.
    auto* read = m_btnRead = MakeIdButton("Read", 1);
    auto* cancel = m_btnCancel = MakeIdButton("Cancel", 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(
                          "This reads RTX memories sequentially and assigns the name according to Mem.<nn> rule, "
                          "where <nn> indicates the read memory number.")),
                      0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Read memories from  :")), 1, 0);
    layout->addWidget(m_range.First(), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("to :")), 1, 2);
    layout->addWidget(m_range.Last(), 1, 3);
    // The duplex controls, in their group.
    auto* extensions = new QGroupBox(QStringLiteral("G Extensions"));
    auto* duplex = new QGridLayout(extensions);
    duplex->addWidget(m_chkUsePtt, 0, 0, 1, 4);
    duplex->addWidget(m_labelDefault, 1, 0, 1, 2);
    duplex->addWidget(m_btnDupPlus, 1, 2);
    duplex->addWidget(m_btnDupMinus, 1, 3);
    duplex->addWidget(m_labelWarning, 2, 0, 1, 4);
    layout->addWidget(extensions, 2, 0, 1, 4);
    layout->addWidget(read, 3, 2);
    layout->addWidget(cancel, 3, 3);

    connect(read, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Qt emits clicked for the user's clicks but not for setChecked, so releasing the other button
    // does not run its handler and its flag has to be cleared here too. A second click on a
    // pressed button leaves both flags 0, meaning no direction.
    connect(m_btnDupPlus, &QPushButton::clicked, this, [this](bool on) {
        m_bDupPlus = on ? 1 : 0;
        if (on) {
            m_bDupMinus = 0;
            m_btnDupMinus->setChecked(false);
        }
    });
    connect(m_btnDupMinus, &QPushButton::clicked, this, [this](bool on) {
        m_bDupMinus = on ? 1 : 0;
        if (on) {
            m_bDupPlus = 0;
            m_btnDupPlus->setChecked(false);
        }
    });
    // Saved at the click, not at Read, so the choice is remembered even when the dialog is
    // cancelled.
    connect(m_chkUsePtt, &QCheckBox::clicked, this, [this](bool on) {
        if (CIni* ini = Ini())
            ini->WriteInt(kSection, kKeyUsePtt, on ? 1 : 0);
        UpdatePttControls();
    });
}

// May return null when neither the caller nor the application provides an ini; users of the result
// have to allow for that.
CIni* CLeggiMem::Ini() const
{
    return m_pIni ? m_pIni : theApp ? &theApp->m_ini : nullptr;
}

const CLanguageTable* CLeggiMem::Table() const
{
    return m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
}

bool CLeggiMem::OnInitDialog()
{
    if (const CLanguageTable* table = Table()) {
        TranslateDialog(this, *table);
        m_toolTip.Create(this, table);
        const std::pair<QWidget*, unsigned> tips[] = {
            {m_range.First(), 1225}, {m_range.Last(), 1226}, {m_chkUsePtt, 1251}, {m_btnDupPlus, 1199},
            {m_btnDupMinus, 1200},   {m_btnRead, 1227},      {m_btnCancel, 1049}};
        for (const auto& [widget, id] : tips)
            m_toolTip.AddToolId(widget, id);
    }
    // Done before the PTT part, which releases both buttons again if the saved tick is on.
    m_btnDupPlus->setChecked(m_bDupPlus != 0);
    m_btnDupMinus->setChecked(m_bDupMinus != 0);
    CIni* ini = Ini();
    if (m_bPttAvailable) {
        // setChecked does not emit clicked, so nothing is written back to the ini and the
        // dependent controls need the explicit call that follows.
        m_chkUsePtt->setChecked(ini && ini->GetInt(kSection, kKeyUsePtt, 0) != 0);
        UpdatePttControls();
    } else {
        // Without a PTT the tick is off and locked, but the saved setting stays in the ini for a
        // later run that has one. The duplex buttons are then the way to give a direction.
        m_chkUsePtt->setChecked(false);
        m_chkUsePtt->setEnabled(false);
        m_bUsePtt = 0;
        m_labelDefault->show();
        m_labelWarning->hide();
        m_btnDupPlus->setEnabled(true);
        m_btnDupMinus->setEnabled(true);
    }
    m_range.Load(ini, m_nFirst, m_nLast);
    return true;
}

// Brings buttons, labels and fields in line with the tick. With DUP + pressed the flags are 1 and
// 0; ticking makes them 0 and 0 and m_bUsePtt 1. Unticking enables the buttons again but does not
// restore DUP +, so the user has to press it anew.
void CLeggiMem::UpdatePttControls()
{
    const bool ticked = m_chkUsePtt->isChecked();
    m_btnDupPlus->setEnabled(!ticked);
    m_btnDupMinus->setEnabled(!ticked);
    if (ticked) {
        m_btnDupPlus->setChecked(false);
        m_btnDupMinus->setChecked(false);
        m_bDupPlus = m_bDupMinus = 0;
    }
    m_labelDefault->setVisible(!ticked);
    m_labelWarning->setVisible(ticked);
    m_labelWarning->EnableTextBlink(ticked ? 1 : 0);
    m_bUsePtt = ticked ? 1 : 0;
}

void CLeggiMem::OnOK()
{
    // Take returns 0 for an accepted range, otherwise the string id of the error. The dialog then
    // stays open on the first edit, and a set m_message receives the id in place of the box.
    if (const unsigned message = m_range.Take(Ini(), m_nFirst, m_nLast)) {
        if (m_message)
            m_message(message);
        else if (theApp)
            MemoryMessageBox(theApp->GetPrompter(), theApp->m_languageTable,
                             theApp->m_languageTable.LoadTranslatedString(message), MB_OK | MB_ICONSTOP);
        m_range.First()->setFocus();
        return;
    }
    m_bUsePtt = m_chkUsePtt->isChecked() ? 1 : 0;
    EndDialog(IDOK);
}

void CLeggiMem::OnCancel()
{
    // The range becomes 0 to 0, so a caller looking at the fields does not mistake the defaults 1
    // to 99 for a choice. The duplex fields keep what was clicked.
    m_nFirst = 0;
    m_nLast = 0;
    EndDialog(IDCANCEL);
}

} // namespace talvoro
