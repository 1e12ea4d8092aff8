/*
 * Moves the PTT settings from the ini file into controls and back. OnInitDialog loads them into
 * m_stored, fills the controls and lets CPttSettings decide which of them are enabled; a new port
 * choice repeats that decision. OnOK collects the controls into a fresh set of values, falling
 * back on m_stored where nothing usable is chosen, then copies it to m_pSetup if there is one and
 * saves it. The port combo and m_portLines run in parallel, so a combo index is also an index into
 * that vector.
 */
#include "link/ui/PTTSet.h"

#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "link/ui/DialogFields.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {

QLineEdit* NewEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    return edit;
}

} // namespace

CPTTSet::CPTTSet(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_comboPort(DialogFields::NewCombo(this, 1020, {})),
      m_comboPin(DialogFields::NewCombo(this, 1185, {"RTS", "DTR"})),
      m_comboKey(DialogFields::NewCombo(this, 1021, CPttSettings::KeyNames())),
      m_editTune(NewEdit(this, 1217)),
      m_editOn(NewEdit(this, 1186)),
      m_editOff(NewEdit(this, 1104)),
      m_checkFront(new QCheckBox(QStringLiteral("Key PTT keep in front"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - PTT Configuration"));
    SetControlId(m_checkFront, 1187);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Serial Port : "), this), 0, 0);
    grid->addWidget(m_comboPort, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("PTT Pin : "), this), 1, 0);
    grid->addWidget(m_comboPin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Key for PTT :"), this), 2, 0);
    grid->addWidget(m_comboKey, 2, 1);
    auto* tune = new QHBoxLayout;
    tune->addWidget(new QLabel(QStringLiteral("Tune for"), this));
    tune->addWidget(m_editTune);
    tune->addWidget(new QLabel(QStringLiteral("second"), this));

    auto* clipboard = new QGroupBox(QStringLiteral("Clipboard"), this);
    auto* texts = new QGridLayout(clipboard);
    texts->addWidget(new QLabel(QStringLiteral("PTT ON"), clipboard), 0, 0);
    texts->addWidget(m_editOn, 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("PTT OFF"), clipboard), 1, 0);
    texts->addWidget(m_editOff, 1, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(ok, IDOK);
    SetControlId(cancel, IDCANCEL);
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(tune);
    layout->addWidget(clipboard);
    layout->addWidget(m_checkFront);
    layout->addWidget(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_comboPort, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnSelChangePort(); });
}

void CPTTSet::SetServices(CIni* ini, const CLanguageTable* table, Prompter* prompter)
{
    m_pIni = ini;
    m_pTable = table;
    m_pPrompter = prompter;
}

void CPTTSet::SetPortSource(CProfile* profile, const PortEnumerationRoots& roots)
{
    m_pProfile = profile;
    m_roots = roots;
}

// This getter and the three after it prefer the service that was set, then the application's, and
// give null when there is neither, so their results need a test before use.
CIni* CPTTSet::Ini() const
{
    return m_pIni ? m_pIni : theApp ? &theApp->m_ini : nullptr;
}

const CLanguageTable* CPTTSet::Table() const
{
    return m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
}

Prompter* CPTTSet::Prompts() const
{
    return m_pPrompter ? m_pPrompter : theApp ? &theApp->GetPrompter() : nullptr;
}

CProfile* CPTTSet::Profile() const
{
    return m_pProfile ? m_pProfile : theApp ? &theApp->m_profile : nullptr;
}

// The combo was filled from the same KeyNames list that is searched here, so the line found is
// also the combo's index.
std::string CPTTSet::SelectKeyName(int code)
{
    const std::string name = CPttSettings::KeyName(code);
    m_comboKey->setCurrentIndex(CPttSettings::FindLine(CPttSettings::KeyNames(), name));
    return name;
}

bool CPTTSet::OnInitDialog()
{
    if (const CLanguageTable* table = Table())
        DialogFields::Translate(this, *table, m_toolTip,
                                {{m_comboPort, "Port for PTT Control"},
                                 {m_comboPin, "PIN of the PORT for the PTT control"},
                                 {m_comboKey, "Select the key for PTT"},
                                 {m_editTune, "Time in second for the tune"},
                                 {m_editOn, "Command for switch PTT ON"},
                                 {m_editOff, "Command for switch PTT OFF"},
                                 {m_checkFront, "Keep in front key PTT"}});
    // Kept unchanged until OK, which needs the original port, pin and texts to compare with or
    // fall back on. Without an ini file the default values stand in.
    m_stored = Ini() ? CPttSettings::Load(*Ini()) : CPttSettings::Values{};
    m_strPort = CPttSettings::PortText(m_stored.nPort);
    m_strPttOn = m_stored.strOn;
    m_strPttOff = m_stored.strOff;
    m_nTuneSec = m_stored.nTuneSec;

    m_portLines = CPttSettings::PortLines(Profile(), m_roots);
    {
        // Qt selects the first line when an item is added to an empty combo. Unblocked, that
        // signal would run OnSelChangePort and overwrite m_strPort before FindPortLine below
        // searches for the stored port.
        const QSignalBlocker block(m_comboPort);
        m_comboPort->clear();
        for (const PortLine& line : m_portLines)
            m_comboPort->addItem(DecodeText(line.text));
        m_comboPort->setCurrentIndex(FindPortLine(m_portLines, m_strPort));
    }
    // A stored pin outside 0 to 1 selects no line. A stored 5, for example, gives index -1, and
    // OnOK then writes 5 back unless the user picks a pin.
    m_comboPin->setCurrentIndex(m_stored.nPin >= 0 && m_stored.nPin <= 1 ? m_stored.nPin : -1);
    m_strKey = SelectKeyName(m_stored.nKey);
    m_checkFront->setChecked(m_stored.bFront);
    m_checkFront->setEnabled(!m_bFromPttWindow);
    m_editOn->setText(DecodeText(m_strPttOn));
    m_editOff->setText(DecodeText(m_strPttOff));
    m_editTune->setText(QString::number(m_nTuneSec));
    // Needed here because the blocked signals did not run it for the port just selected.
    UpdateControls();
    return true;
}

std::string CPTTSet::ChosenPort() const
{
    const int index = m_comboPort->currentIndex();
    // With no selection the index is -1 and the name is empty. The range test also covers an index
    // beyond the lines.
    return index >= 0 && index < static_cast<int>(m_portLines.size()) ? m_portLines[static_cast<std::size_t>(index)].name
                                                                       : std::string();
}

void CPTTSet::OnSelChangePort()
{
    m_strPort = ChosenPort();
    UpdateControls();
}

void CPTTSet::UpdateControls()
{
    // The decision is taken from the port together with the two flags set by the caller, so those
    // flags must be set before the dialog runs.
    const auto s = CPttSettings::UpdateControls(ChosenPort(), m_bDriverLink, m_bFromPttWindow);
    m_comboPort->setEnabled(s.bPort);
    m_comboPin->setEnabled(s.bPin);
    m_editOn->setEnabled(s.bTexts);
    m_editOff->setEnabled(s.bTexts);
    m_comboKey->setEnabled(s.bKey);
    m_editTune->setEnabled(s.bTune);
}

std::string CPTTSet::EditText(const QLineEdit* edit, const std::string& stored) const
{
    // Compares in decoded form, since bytes that the codec cannot represent might not survive
    // decoding and encoding. An untouched edit therefore gives back its stored bytes exactly.
    return edit->text() == DecodeText(stored) ? stored : EncodeText(edit->text());
}

void CPTTSet::OnOK()
{
    // Read before anything else is taken over: a bad number returns here with the members, the
    // owner's fields and the ini file untouched and the dialog still open.
    const std::optional<int> tuneSec = DialogFields::ReadInteger(m_editTune, Table(), Prompts());
    if (!tuneSec)
        return;
    m_nTuneSec = *tuneSec;
    m_strPort = ChosenPort();
    // Must be set before KeyCodeFromName is called below, because that method converts m_strKey
    // and not the combo's text.
    m_strKey = m_comboKey->currentText().toStdString();
    m_strPttOn = EditText(m_editOn, m_stored.strOn);
    m_strPttOff = EditText(m_editOff, m_stored.strOff);

    CPttSettings::Values v;
    v.nPort = CPttSettings::PortOnOk(m_strPort, m_stored.nPort);
    // No line selected keeps the stored pin as well.
    v.nPin = m_comboPin->currentIndex() >= 0 ? m_comboPin->currentIndex() : m_stored.nPin;
    v.strOn = m_strPttOn;
    v.strOff = m_strPttOff;
    v.bFront = m_checkFront->isChecked();
    v.nKey = KeyCodeFromName();
    v.nTuneSec = m_nTuneSec;

    // Only a caller that set m_pSetup gets the fields. The port is passed on as text there, while
    // the saved values hold it as a number.
    if (m_pSetup) {
        m_pSetup->m_nPttPin = v.nPin;
        m_pSetup->m_strPttPort = CPttSettings::PortText(v.nPort);
        m_pSetup->m_strPttOff = v.strOff;
        m_pSetup->m_strPttOn = v.strOn;
        m_pSetup->m_bPttFront = v.bFront;
        m_pSetup->m_nPttKey = v.nKey;
        m_pSetup->m_nTuneSec = v.nTuneSec;
    }
    if (CIni* ini = Ini())
        CPttSettings::Save(*ini, v);
    EndDialog(IDOK);
}

} // namespace talvoro
