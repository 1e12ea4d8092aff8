/*
 * Shows the serial port settings and moves them between the controls and the ComSetFields behind
 * m_pSetup. SetServices, or theApp for what was left unset, supplies the objects with which
 * OnInitDialog lets m_model fill the port and driver list. The visible port combo, the hidden
 * value combo and the model's arrays hold the same rows, so one index serves them all. OnOK and
 * OnDriverSetup both go through ReadValues first and then leave the work to the model.
 */
#include "link/ui/ComSet.h"

#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "link/ui/DialogFields.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace talvoro {

CComSet::CComSet(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_cmbPort(DialogFields::NewCombo(this, IDC_PORT, {})),
      m_cmbValue(DialogFields::NewCombo(this, IDC_VALUE, {})),
      m_cmbMode(DialogFields::NewCombo(this, IDC_MODE, {"MODE 1", "MODE 2"})),
      m_cmbBaud(DialogFields::NewCombo(this, IDC_BAUD, {"300", "1200", "2400", "4800", "9600", "19200"})),
      m_cmbParity(DialogFields::NewCombo(this, IDC_PARITY, {"N", "O", "E", "M", "S"})),
      m_cmbRts(DialogFields::NewCombo(this, IDC_RTS, {"OFF", "ON"})),
      m_cmbDtr(DialogFields::NewCombo(this, IDC_DTR, {"OFF", "ON"})),
      m_editDataBits(new QLineEdit(this)),
      m_editStopBits(new QLineEdit(this)),
      m_btnDriverSetup(new QPushButton(QStringLiteral("Driver Setup"), this))
{
    setWindowTitle(QStringLiteral("Talvoro - setting COM"));
    SetControlId(m_editDataBits, IDC_DATABITS);
    SetControlId(m_editStopBits, IDC_STOPBITS);
    SetControlId(m_btnDriverSetup, IDC_DRIVER_SETUP);
    // Hidden but kept in step with m_cmbPort: it holds the value that belongs to each visible port
    // row.
    m_cmbValue->hide();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(ok, IDOK);
    SetControlId(cancel, IDCANCEL);
    // Enter presses OK. The other two buttons give up autoDefault, because Qt would otherwise make
    // them the default while they have the focus.
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    m_btnDriverSetup->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_cmbPort, 1);
    portRow->addWidget(m_btnDriverSetup);
    form->addRow(new QLabel(QStringLiteral("Serial Port/Driver : "), this), portRow);
    form->addRow(new QLabel(QStringLiteral("Serial Port Mode : "), this), m_cmbMode);
    form->addRow(new QLabel(QStringLiteral("BAUD : "), this), m_cmbBaud);
    form->addRow(new QLabel(QStringLiteral("Bit :"), this), m_editDataBits);
    form->addRow(new QLabel(QStringLiteral("Parity :"), this), m_cmbParity);
    form->addRow(new QLabel(QStringLiteral("Bit of Stop :"), this), m_editStopBits);
    form->addRow(new QLabel(QStringLiteral("RTS :"), this), m_cmbRts);
    form->addRow(new QLabel(QStringLiteral("DTR :"), this), m_cmbDtr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_cmbPort->setMinimumContentsLength(32);

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btnDriverSetup, &QPushButton::clicked, this, [this] { OnDriverSetup(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why OnInitDialog calls UpdateControls itself.
    connect(m_cmbPort, qOverload<int>(&QComboBox::activated), this, [this] { OnSelChangePort(); });
}

void CComSet::SetServices(CIni* ini, CProfile* profile, const CLanguageTable* table, Prompter* prompter,
                          const std::string& folder)
{
    // Only the pointers are stored, so the objects must outlast the dialog's use of them. A null
    // pointer or an empty folder is filled in from theApp, if there is one, when the dialog
    // starts.
    m_pIni = ini;
    m_pProfile = profile;
    m_pTable = table;
    m_pPrompter = prompter;
    m_strFolder = folder;
}

QComboBox* CComSet::Combo(int id) const
{
    for (QComboBox* box : {m_cmbPort, m_cmbValue, m_cmbMode, m_cmbBaud, m_cmbParity, m_cmbRts, m_cmbDtr})
        if (ControlId(box) == id)
            return box;
    // An id that belongs to no combo gives null, so a caller has to check the result.
    return nullptr;
}

QLineEdit* CComSet::Edit(int id) const
{
    return id == IDC_DATABITS ? m_editDataBits : id == IDC_STOPBITS ? m_editStopBits : nullptr;
}

void CComSet::SelectText(QComboBox* box, const std::string& text)
{
    // The first row that starts with the text is taken, without regard to case: "96" picks "9600"
    // and "n" picks "N".
    int index = box->findText(DecodeText(text), Qt::MatchStartsWith);
    if (index < 0 && !text.empty()) {
        // A stored value the list lacks stays as it is.
        box->addItem(DecodeText(text));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

bool CComSet::OnInitDialog()
{
    if (theApp) {
        if (!m_pIni)
            m_pIni = &theApp->m_ini;
        if (!m_pProfile)
            m_pProfile = &theApp->m_profile;
        if (!m_pTable)
            m_pTable = &theApp->m_languageTable;
        if (!m_pPrompter)
            m_pPrompter = &theApp->GetPrompter();
        if (m_strFolder.empty())
            m_strFolder = theApp->m_strAppFolder;
    }
    // The language table and the prompter may stay null, but without a setup, an ini or a profile
    // there is nothing to fill the controls from, so the dialog ends as cancelled. For m_pSetup
    // there is no fallback above: it must be set before the dialog starts.
    if (!m_pSetup || !m_pIni || !m_pProfile) {
        EndDialog(IDCANCEL);
        return false;
    }
    if (m_pTable)
        DialogFields::Translate(this, *m_pTable, m_toolTip,
                                {{m_cmbPort, "Serial port to use"},
                                 {m_cmbMode, "For normal use select MODE 1 if COM problem try MODE 2"},
                                 {m_btnDriverSetup, "Call setup function for the driver selected"},
                                 {m_cmbBaud, "Speed of serial port"},
                                 {m_editDataBits, "Number of data bits"},
                                 {m_cmbParity, "Parity value of the serial port"},
                                 {m_editStopBits, "Number of stop bits"},
                                 {m_cmbRts, "RTS ON/OFF"},
                                 {m_cmbDtr, "DTR ON/OFF"}});

    m_model.FillPortList(*m_pProfile, m_roots);
    m_model.FillDriverList(*m_pIni, m_strFolder);
    m_cmbPort->clear();
    m_cmbValue->clear();
    // Row i of both combos comes from the same i, and later code relies on it by copying one index
    // to the other. m_arrValues must therefore be at least as long as m_arrLines.
    for (std::size_t i = 0; i < m_model.m_arrLines.size(); ++i) {
        m_cmbPort->addItem(DecodeText(m_model.m_arrLines[i]));
        m_cmbValue->addItem(DecodeText(m_model.m_arrValues[i]));
    }

    const ComSetFields& f = m_pSetup->ComFields();
    m_editDataBits->setText(QString::number(f.m_nDataBits));
    SelectText(m_cmbParity, f.m_strParity);
    // The index goes to both combos and to the model, so it can be applied only after the rows
    // have been added.
    const int index = m_model.InitialSelection(f, *m_pIni);
    m_cmbValue->setCurrentIndex(index);
    m_cmbPort->setCurrentIndex(index);
    m_strValue = m_model.Value(index);
    SelectText(m_cmbBaud, f.m_strBaud);
    m_editStopBits->setText(QString::number(f.m_nStopBits));
    // The combos have only rows 0 and 1, so a stored number outside them is pulled in: -1 shows as
    // OFF and 2 as ON. The port mode below is treated alike, with 5 showing as MODE 2.
    m_cmbRts->setCurrentIndex(std::clamp(f.m_nRts, 0, 1));
    m_cmbDtr->setCurrentIndex(std::clamp(f.m_nDtr, 0, 1));
    m_cmbMode->setCurrentIndex(std::clamp(f.m_nPortMode, 0, 1));
    UpdateControls();
    return true;
}

void CComSet::OnSelChangePort()
{
    // ReadValues and OnDriverSetup take the row from the hidden combo, so it has to follow the
    // visible one at once.
    m_cmbValue->setCurrentIndex(m_cmbPort->currentIndex());
    UpdateControls();
}

void CComSet::UpdateControls()
{
    // Default fields stand in when there is no setup, so this can run without one.
    const ComSetFields fields = m_pSetup ? m_pSetup->ComFields() : ComSetFields{};
    const auto states = m_model.UpdateControls(m_cmbPort->currentIndex(), fields);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmbBaud, m_editDataBits, m_editStopBits, m_cmbParity, m_cmbMode})
        w->setEnabled(states.m_bLine);
    // RTS and DTR have a flag each, so the model can lock one line while the other stays open to
    // change.
    m_cmbRts->setEnabled(states.m_bRts);
    m_cmbDtr->setEnabled(states.m_bDtr);
    m_btnDriverSetup->setEnabled(states.m_bDriverSetup);
}

bool CComSet::ReadValues(CComSetModel::Values& values)
{
    // The two typed numbers come first, since only they can fail. A failure leaves m_strValue as
    // it was, though values may already hold the data bits.
    for (QLineEdit* edit : {m_editDataBits, m_editStopBits}) {
        const std::optional<int> n = DialogFields::ReadInteger(edit, m_pTable, m_pPrompter);
        if (!n)
            return false;
        (edit == m_editDataBits ? values.nDataBits : values.nStopBits) = *n;
    }
    values.strBaud = EncodeText(m_cmbBaud->currentText());
    values.strParity = EncodeText(m_cmbParity->currentText());
    // The row numbers are themselves the settings, 0 for OFF and 1 for ON, matching how
    // OnInitDialog selects them.
    values.nRts = m_cmbRts->currentIndex();
    values.nDtr = m_cmbDtr->currentIndex();
    values.nMode = m_cmbMode->currentIndex();
    m_strValue = m_model.Value(m_cmbValue->currentIndex());
    return true;
}

void CComSet::OnOK()
{
    CComSetModel::Values values;
    // A number that cannot be read keeps the dialog open, with nothing passed to the model.
    if (!m_pSetup || !ReadValues(values))
        return;
    m_model.OnOK(m_cmbPort->currentIndex(), values, *m_pSetup);
    EndDialog(IDOK);
}

void CComSet::OnDriverSetup()
{
    CComSetModel::Values values;
    // An unreadable number stops the driver setup as well, and after a successful call this method
    // leaves the dialog open.
    if (!m_pSetup || !ReadValues(values))
        return;
    m_model.OnDriverSetup(m_cmbValue->currentIndex(), *m_pSetup);
}

} // namespace talvoro
