/*
 * Builds the configuration dialog in code and moves its values between the widgets and a
 * CSetupModel. DoModal fills the lists, loads the model and copies it to the controls before the
 * dialog runs. OK copies the controls back and lets the model accept or refuse them, while Cancel
 * leaves them unread. Tables pair control ids with model members, so both directions walk the same
 * rows. The port, PTT, audio and colour buttons act during the dialog, and the summaries or
 * samples are then redrawn from the model.
 */
#include "panel/ui/TalvoroSetup.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/ODrawCombo.h"
#include "core/LanguageTable.h"
#include "core/ui/DlgLng.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "link/PortList.h"
#include "link/ui/ComSet.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {

// Integer edits and the member each one shows.
struct IntField {
    // The id must belong to a line edit made in the constructor: the loops over the table cast the
    // control without testing it.
    int id;
    int CSetupModel::*member;
};
// Adding a row here is enough to have a number loaded, checked and stored. The order of the rows
// decides which bad entry is reported first.
constexpr IntField kIntFields[] = {
    {CTalvoroSetup::IDC_MULTIPLIER, &CSetupModel::m_nMultiplier},
    {CTalvoroSetup::IDC_SMETER_LOW, &CSetupModel::m_nSMeterLow},
    {CTalvoroSetup::IDC_SMETER_DIVISOR, &CSetupModel::m_nSMeterDivisor},
    {CTalvoroSetup::IDC_REFRESH, &CSetupModel::m_nRefresh},
    {CTalvoroSetup::IDC_TIMEOUT, &CSetupModel::m_nTimeout},
    {CTalvoroSetup::IDC_DELAY, &CSetupModel::m_nDelayCommand},
    {CTalvoroSetup::IDC_LATENCY, &CSetupModel::m_nLatency},
    {CTalvoroSetup::IDC_SIZE_MAIN, &CSetupModel::m_nFontSizeMain},
    {CTalvoroSetup::IDC_SIZE_OTHER, &CSetupModel::m_nFontSizeOther},
};

struct TextField {
    int id;
    std::string CSetupModel::*member;
};
constexpr TextField kTextFields[] = {
    {CTalvoroSetup::IDC_ADDRESS, &CSetupModel::m_strAddress},
    {CTalvoroSetup::IDC_LOG, &CSetupModel::m_strLog},
    {CTalvoroSetup::IDC_DECIMAL, &CSetupModel::m_strDecimal},
};

// The model keeps its switches as int: any value but 0 ticks the box, and reading back stores 1 or
// 0.
struct CheckField {
    int id;
    int CSetupModel::*member;
};
constexpr CheckField kCheckFields[] = {
    {CTalvoroSetup::IDC_AUTOMODE, &CSetupModel::m_bAutoMode},
    {CTalvoroSetup::IDC_EXTENSIONS, &CSetupModel::m_bExtensions},
    {CTalvoroSetup::IDC_TOOLTIPS, &CSetupModel::m_bToolTips},
};

struct Tip {
    int id;
    const char* text;
};
// Ids 1 and 2 are the OK and Cancel buttons. A row whose control does not exist is skipped when
// the tips are attached.
constexpr Tip kTips[] = {
    {CTalvoroSetup::IDC_PORT, "Serial port settings, click to change"},
    {CTalvoroSetup::IDC_PTT, "PTT setting, click to change"},
    {CTalvoroSetup::IDC_AUDIO, "Audio support settings, click to change"},
    {CTalvoroSetup::IDC_MODEL, "Select the Icom model"},
    {CTalvoroSetup::IDC_EXTENSIONS, "Enable the additional commands"},
    {CTalvoroSetup::IDC_ADDRESS, "Hexadecimal address to identify the RTX"},
    {CTalvoroSetup::IDC_SMETER_LOW, "lower value equivalent to S0"},
    {CTalvoroSetup::IDC_SMETER_DIVISOR, "Divisor to calculate the values S1-S9+90"},
    {CTalvoroSetup::IDC_REFRESH, "Value of signal meter refresh in milliseconds"},
    {CTalvoroSetup::IDC_MULTIPLIER, "Clipboard multiplication factor to obtain the correct frequency on TRX"},
    {CTalvoroSetup::IDC_AUTOMODE, "Activates automatic mode based on the frequency from the clipboard"},
    {CTalvoroSetup::IDC_DECIMAL, "set the decimal character passed from the clipboard"},
    {CTalvoroSetup::IDC_UTC, "Offset to calculate the UTC time, Auto uses the system settings"},
    {CTalvoroSetup::IDC_LOG, "Name of the log file"},
    {CTalvoroSetup::IDC_DELAY, "Delay in milliseconds between the sending of a command and the following one"},
    {CTalvoroSetup::IDC_LANGUAGE, "Change current language"},
    {CTalvoroSetup::IDC_BACKGROUND, "Select background color of display"},
    {CTalvoroSetup::IDC_TEXT, "Select text color of display"},
    {CTalvoroSetup::IDC_CHECKON, "Pressed key color"},
    {CTalvoroSetup::IDC_SAMPLE, "Colors sample"},
    {CTalvoroSetup::IDC_KEY_SAMPLE, "Key pressed sample"},
    {CTalvoroSetup::IDC_TOOLTIPS, "Enable ToolTips"},
    {CTalvoroSetup::IDC_LATENCY, "Latency time in milliseconds (0 for auto )"},
    {CTalvoroSetup::IDC_FONT_MAIN, "Select font for main window"},
    {CTalvoroSetup::IDC_SIZE_MAIN, "Font size for main window"},
    {CTalvoroSetup::IDC_FONT_OTHER, "Select font for Memory, PTT and AudioRecorder window"},
    {CTalvoroSetup::IDC_SIZE_OTHER, "Font size for Memory, PTT and AudioRecorder window"},
    {CTalvoroSetup::IDC_RESTORE, "Restore the default settings"},
    {1, "Save the current settings"},
    {2, "Exit without saving"},
};

// Selects a face by name, ignoring case. An empty name that is not in the list gives index -1,
// which leaves the box without a selection.
void SelectFont(QComboBox* box, const std::string& face)
{
    const QString name = DecodeText(face);
    int index = box->findText(name, Qt::MatchFixedString);
    if (index < 0 && !name.isEmpty()) {
        // A face this machine lacks stays chosen (fontconfig substitutes it).
        box->addItem(name);
        // The added face is the last item: in a box that held 40 faces it gets index 40.
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

// Gives the widget its id and enters it in m_controls, where Control() finds it. It returns the
// widget with its own type, so creation and registration fit in one expression. Ids must be
// unique, since a second widget with the same id would replace the first in the map.
template <class W>
W* CTalvoroSetup::Add(W* widget, int id)
{
    SetControlId(widget, id);
    m_controls[id] = widget;
    return widget;
}

CTalvoroSetup::CTalvoroSetup(SetupServices services, QWidget* parent)
    : QDialog(parent),
      m_model(services),
      m_svc(services),
      m_fontsMain(std::make_unique<CFontDrawC>()),
      m_fontsOther(std::make_unique<CFontDrawC>())
{
    setWindowTitle(QStringLiteral("Talvoro - Configuration"));
    // The platform's own font, not the program's (the main window's), which
    // the application font follows; the dialogs it opens take it too.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto button = [this](const char* text, int id) {
        auto* b = Add(new QPushButton(QString::fromUtf8(text), this), id);
        // Qt makes push buttons in a dialog auto-default. Turning that off here leaves Enter to
        // OK, which is created without this helper.
        b->setAutoDefault(false);
        return b;
    };
    auto edit = [this](int id) { return Add(new QLineEdit(this), id); };
    auto check = [this](const char* text, int id) { return Add(new QCheckBox(QString::fromUtf8(text), this), id); };

    // Link summaries, each COM port with the device it stands for below it.
    m_portDevice = new QLabel(this);
    m_pttDevice = new QLabel(this);
    for (QLabel* device : {m_portDevice, m_pttDevice})
        device->setWordWrap(true);   // a long by-id name breaks at its dashes
    auto* link = new QVBoxLayout;
    link->addWidget(button("", IDC_PORT));
    link->addWidget(m_portDevice);
    link->addWidget(button("", IDC_PTT));
    link->addWidget(m_pttDevice);
    link->addWidget(button("", IDC_AUDIO));

    // Radio.
    m_cmbModel = Add(new QComboBox(this), IDC_MODEL);
    m_chkExtensions = check("Enable G extensions", IDC_EXTENSIONS);
    QLineEdit* address = edit(IDC_ADDRESS);
    address->setMaxLength(2);
    // Keeps the address in lower case while it is typed. textEdited is emitted for the user's
    // edits and not for setText, so the handler does not call itself.
    connect(address, &QLineEdit::textEdited, address, [address](const QString& t) {
        const int pos = address->cursorPosition();
        address->setText(t.toLower());
        // setText puts the cursor at the end. Restoring it lets typing go on in the middle: "A"
        // typed before "4" leaves the cursor at 1, not 2.
        address->setCursorPosition(pos);
    });
    auto* radio = new QGridLayout;
    radio->addWidget(m_cmbModel, 0, 0);
    radio->addWidget(m_chkExtensions, 0, 1);
    radio->addWidget(label("CI-V Address :"), 1, 0);
    radio->addWidget(address, 1, 1);
    radio->addWidget(label(CSetupModel::AddressHint().c_str()), 2, 0, 1, 2);

    // S-meter.
    auto* smeterBox = new QGroupBox(QStringLiteral("Setting S-Meter"), this);
    auto* smeter = new QGridLayout(smeterBox);
    smeter->addWidget(label("Limit down ( S0 )"), 0, 0);
    smeter->addWidget(edit(IDC_SMETER_LOW), 0, 1);
    smeter->addWidget(label("Divisor"), 1, 0);
    smeter->addWidget(edit(IDC_SMETER_DIVISOR), 1, 1);
    smeter->addWidget(label("Updating in milliseconds"), 2, 0);
    smeter->addWidget(edit(IDC_REFRESH), 2, 1);

    // Clipboard.
    auto* clipBox = new QGroupBox(QStringLiteral("Communication with the Clipboard"), this);
    auto* clip = new QGridLayout(clipBox);
    clip->addWidget(label("Multiplication Factor  :"), 0, 0);
    clip->addWidget(edit(IDC_MULTIPLIER), 0, 1);
    clip->addWidget(check("Automatic setting of mode", IDC_AUTOMODE), 1, 0, 1, 2);
    clip->addWidget(label("Character for the decimal ones"), 2, 0);
    QLineEdit* decimal = edit(IDC_DECIMAL);
    decimal->setMaxLength(1);
    clip->addWidget(decimal, 2, 1);

    // Other settings.
    m_cmbUtc = Add(new QComboBox(this), IDC_UTC);
    m_cmbUtc->setEditable(true);
    auto* other = new QGridLayout;
    other->addWidget(label("UTC Offset :"), 0, 0);
    other->addWidget(m_cmbUtc, 0, 1);
    other->addWidget(label("Log :"), 1, 0);
    other->addWidget(edit(IDC_LOG), 1, 1);
    other->addWidget(check("Enable ToolTips", IDC_TOOLTIPS), 2, 0, 1, 2);
    other->addWidget(label("Latency time ( 0 for Auto )"), 3, 0);
    other->addWidget(edit(IDC_LATENCY), 3, 1);
    // These two edits have no place in the layout, but they must exist: kIntFields loads and reads
    // them like the others, and so carries their values through the dialog unchanged.
    edit(IDC_DELAY)->hide();
    edit(IDC_TIMEOUT)->hide();
    other->addWidget(button("Change Language", IDC_LANGUAGE), 4, 0, 1, 2);

    // Colours.
    auto* colourBox = new QGroupBox(QStringLiteral("Colors"), this);
    auto* colours = new QGridLayout(colourBox);
    colours->addWidget(button("Background", IDC_BACKGROUND), 0, 0);
    colours->addWidget(button("Text", IDC_TEXT), 1, 0);
    colours->addWidget(button("Check On", IDC_CHECKON), 2, 0);
    m_sample = Add(new CGCColorEdit(this), IDC_SAMPLE);
    m_sample->setReadOnly(true);
    m_sample->setAlignment(Qt::AlignCenter);
    m_keySample = Add(new CMyBtnST(this), IDC_KEY_SAMPLE);
    m_keySample->setText(QStringLiteral("Example"));
    m_keySample->setAutoDefault(false);
    colours->addWidget(m_sample, 0, 1, 2, 1);
    colours->addWidget(m_keySample, 2, 1);

    // Fonts.
    m_cmbFontMain = Add(new CODrawCombo(this), IDC_FONT_MAIN);
    m_cmbFontOther = Add(new CODrawCombo(this), IDC_FONT_OTHER);
    // The dialog keeps ownership of both drawers through its unique_ptr members; the combos only
    // receive pointers. Each combo has a drawer of its own.
    m_cmbFontMain->SetDrawer(m_fontsMain.get());
    m_cmbFontOther->SetDrawer(m_fontsOther.get());
    auto* fontMainBox = new QGroupBox(QStringLiteral("Font Main Window"), this);
    auto* fontMain = new QHBoxLayout(fontMainBox);
    fontMain->addWidget(m_cmbFontMain, 1);
    fontMain->addWidget(edit(IDC_SIZE_MAIN));
    auto* fontOtherBox = new QGroupBox(QStringLiteral("Font Memory, PTT and Audio Recorder"), this);
    auto* fontOther = new QHBoxLayout(fontOtherBox);
    fontOther->addWidget(m_cmbFontOther, 1);
    fontOther->addWidget(edit(IDC_SIZE_OTHER));

    // Ids 1 and 2 are also the ones that kTips uses for these two buttons.
    auto* ok = Add(new QPushButton(QStringLiteral("OK"), this), 1);
    auto* cancel = button("Cancel", 2);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("Restore Default", IDC_RESTORE));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout;
    grid->addLayout(link, 0, 0);
    grid->addLayout(radio, 0, 1);
    grid->addWidget(smeterBox, 1, 0);
    grid->addWidget(clipBox, 1, 1);
    grid->addLayout(other, 2, 0);
    grid->addWidget(colourBox, 2, 1);
    grid->addWidget(fontMainBox, 3, 0);
    grid->addWidget(fontOtherBox, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The cast is unchecked, so only ids of push buttons registered through Add may be passed.
    auto on = [this](int id, void (CTalvoroSetup::*handler)()) {
        connect(static_cast<QPushButton*>(m_controls[id]), &QPushButton::clicked, this, handler);
    };
    on(IDC_PORT, &CTalvoroSetup::OnPortSettings);
    on(IDC_PTT, &CTalvoroSetup::OnPttSettings);
    on(IDC_AUDIO, &CTalvoroSetup::OnAudioSettings);
    on(IDC_LANGUAGE, &CTalvoroSetup::OnLanguage);
    on(IDC_BACKGROUND, &CTalvoroSetup::OnBackgroundColour);
    on(IDC_TEXT, &CTalvoroSetup::OnTextColour);
    on(IDC_CHECKON, &CTalvoroSetup::OnCheckOnColour);
    on(IDC_RESTORE, &CTalvoroSetup::OnRestoreDefaults);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    // Cancel rejects directly, without reading the controls or calling the model's OnOK.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated is emitted only for a choice by the user. With currentIndexChanged, the selection
    // made in ControlsFromModel would run OnModelChange too, which could replace the loaded
    // address and extension setting.
    connect(m_cmbModel, qOverload<int>(&QComboBox::activated), this, [this] { OnModelChange(); });

    // Held as a function so that it can be replaced. It returns true for any result of the
    // language dialog except IDCANCEL.
    m_runLanguage = [this] {
        CDlgLng dlg(this);
        return dlg.DoModal() != IDCANCEL;
    };
}

CTalvoroSetup::~CTalvoroSetup() = default;

// Null for an id that was never registered. Most callers cast and use the result at once, so they
// depend on the constructor having made the control.
QWidget* CTalvoroSetup::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// The controls are filled anew at each call, before the dialog is shown. IDOK is also the result
// of a successful restore of the defaults.
int CTalvoroSetup::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CTalvoroSetup::OnInitDialog()
{
    TranslateDialog(this, m_svc.language);
    // Emptied first, so that a second DoModal does not list the models twice.
    m_cmbModel->clear();
    // The rows must follow the model indices: ControlsFromModel selects row m_nModel, and
    // ModelFromControls stores the selected row as m_nModel. A table in another order would show
    // and save the wrong model.
    for (const RadioModel& model : kRadioModels)
        m_cmbModel->addItem(DecodeText(m_model.ModelName(model.index)));
    m_fontsMain->FillComboBox(m_cmbFontMain);
    m_fontsOther->FillComboBox(m_cmbFontOther);

    // The font selection, the colours, the controls and the summaries below all read the model, so
    // it has to be loaded before them.
    m_model.Load();
    // The UTC offset is free text in an editable combo and stands in none of the field tables, so
    // it is set on its own.
    m_cmbUtc->setEditText(DecodeText(m_model.m_strUtcOffset));

    m_sample->SetPointFont(26, EncodeText(font().family()));
    m_sample->SetFontBold(true);
    m_sample->setText(QStringLiteral("14"));

    // Needs the filled font lists: in an empty list every face would be taken for one this machine
    // lacks.
    SelectFont(m_cmbFontMain, m_model.m_strFontMain);
    SelectFont(m_cmbFontOther, m_model.m_strFontOther);
    ApplyColours(m_keySample);
    ControlsFromModel();
    UpdateSummary();

    m_toolTip.Create(this, &m_svc.language);
    for (const Tip& tip : kTips)
        if (QWidget* w = Control(tip.id))
            m_toolTip.AddToolText(w, tip.text);
    static_cast<QPushButton*>(Control(IDC_LANGUAGE))->setText(DecodeText(m_svc.language.Translate("Change Language")));
}

void CTalvoroSetup::ControlsFromModel()
{
    for (const IntField& f : kIntFields)
        static_cast<QLineEdit*>(Control(f.id))->setText(QString::number(m_model.*f.member));
    for (const TextField& f : kTextFields)
        static_cast<QLineEdit*>(Control(f.id))->setText(DecodeText(m_model.*f.member));
    for (const CheckField& f : kCheckFields)
        static_cast<QCheckBox*>(Control(f.id))->setChecked(m_model.*f.member != 0);
    // A model number outside the known range selects nothing instead of a wrong row.
    m_cmbModel->setCurrentIndex(IsRadioModel(m_model.m_nModel) ? m_model.m_nModel : -1);
    m_chkExtensions->setEnabled(m_model.m_bExtensionsEnabled);
}

// Copies the controls to the model and stops at the first number that does not parse, with the
// focus on that field. Values before it are already stored by then: a bad refresh time, the fourth
// row, leaves the multiplier and both S-meter values in the model, while texts and switches are
// not yet touched. A false result therefore means that the model is only partly updated.
bool CTalvoroSetup::ModelFromControls()
{
    for (const IntField& f : kIntFields) {
        auto* edit = static_cast<QLineEdit*>(Control(f.id));
        int value = 0;
        if (!CSetupModel::ParseInteger(EncodeText(edit->text()), value)) {
            m_svc.prompter.messageBox(m_svc.language.Translate("Enter an integer."), MB_OK | MB_ICONEXCLAMATION, 0);
            edit->setFocus();
            // Selecting the whole entry lets the next key typed replace it.
            edit->selectAll();
            return false;
        }
        m_model.*f.member = value;
    }
    for (const TextField& f : kTextFields)
        m_model.*f.member = EncodeText(static_cast<QLineEdit*>(Control(f.id))->text());
    for (const CheckField& f : kCheckFields)
        m_model.*f.member = static_cast<QCheckBox*>(Control(f.id))->isChecked() ? 1 : 0;
    // Stores -1 when no model is selected.
    m_model.m_nModel = m_cmbModel->currentIndex();
    m_model.m_strUtcOffset = EncodeText(m_cmbUtc->currentText());
    m_model.m_strFontMain = EncodeText(m_cmbFontMain->currentText());
    m_model.m_strFontOther = EncodeText(m_cmbFontOther->currentText());
    return true;
}

// Closes only when both steps succeed: the numbers must parse, and then the model must accept the
// values. Otherwise the dialog stays open for correction.
void CTalvoroSetup::OnOK()
{
    if (!ModelFromControls())
        return;
    const CSetupModel::OkResult result = m_model.OnOK();
    if (!result.ok) {
        // The model names the field to correct by its id. An id without a control just leaves the
        // focus where it is.
        if (QWidget* w = Control(result.focusId))
            w->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

// Has the model rebuild its summary texts, then puts them on the three buttons. It must run after
// each change to the link settings, because the buttons do not follow the model by themselves.
void CTalvoroSetup::UpdateSummary()
{
    m_model.UpdateSummary();
    static_cast<QPushButton*>(Control(IDC_PORT))->setText(DecodeText(m_model.m_strPortSummary));
    static_cast<QPushButton*>(Control(IDC_PTT))->setText(DecodeText(m_model.m_strPttSummary));
    static_cast<QPushButton*>(Control(IDC_AUDIO))->setText(DecodeText(m_model.m_strAudioSummary));

    // The ports are listed again each time, so a device plugged in while the dialog is open is
    // found at the next update.
    const std::vector<PortLine> ports = EnumComPortLines(0, m_svc.profile, m_portRoots);
    auto show = [&ports](QLabel* label, const std::string& port) {
        // A negative line means that the port is not in the list; its label is then cleared and
        // hidden, so no stale device name stays below the button.
        const int line = FindPortLine(ports, port);
        label->setText(line < 0 ? QString() : DecodeText(ports[static_cast<std::size_t>(line)].text));
        label->setVisible(line >= 0);
    };
    // With the driver in use, no port name is looked up. The main link and the PTT have separate
    // flags for this, so one device line can show without the other.
    show(m_portDevice, m_model.m_bDriver ? std::string() : m_model.m_strPort);
    show(m_pttDevice, m_model.m_bPttOnDriver ? std::string() : m_model.m_strPttPort);
}

void CTalvoroSetup::OnPortSettings()
{
    CComSet dlg(this);
    dlg.SetServices(&m_svc.ini, &m_svc.profile, &m_svc.language, &m_svc.prompter, m_svc.main.m_strDataFolder);
    dlg.SetPortRoots(m_portRoots);
    // The port dialog is given this dialog's own model, not a copy, so no values have to be copied
    // back after it closes.
    dlg.m_pSetup = &m_model;
    dlg.m_pMainDlg = parentWidget();
    dlg.DoModal();
    // Updated whatever the port dialog returned, since its result is not looked at.
    UpdateSummary();
}

void CTalvoroSetup::OnPttSettings()
{
    // The PTT dialog is run by a function set from outside. If none is set, the button only
    // refreshes the summaries.
    if (m_runPttSettings)
        m_runPttSettings(m_model, m_model.m_bDriver);
    UpdateSummary();
}

void CTalvoroSetup::OnAudioSettings()
{
    // Unlike the PTT function, this one gets only the driver flag and not the model.
    if (m_runAudioSettings)
        m_runAudioSettings(m_model.m_bDriver);
    UpdateSummary();
}

void CTalvoroSetup::OnModelChange()
{
    // The model works out what the new radio implies; the address and the extension switch are
    // then copied back from it. The other controls are left alone, so entries not yet read by OK
    // are kept.
    m_model.OnModelChange(m_cmbModel->currentIndex());
    static_cast<QLineEdit*>(Control(IDC_ADDRESS))->setText(DecodeText(m_model.m_strAddress));
    m_chkExtensions->setChecked(m_model.m_bExtensions != 0);
    m_chkExtensions->setEnabled(m_model.m_bExtensionsEnabled);
}

void CTalvoroSetup::OnLanguage()
{
    // The model is told only of a confirmed choice. An empty function counts as no choice.
    if (m_runLanguage && m_runLanguage())
        m_model.OnLanguageChosen();
}

// The shared path of the three colour buttons: the caller passes the current colour and the setter
// that takes the new one. When no colour is chosen, neither the model nor the samples change.
void CTalvoroSetup::ChooseColour(COLORREF current, void (CSetupModel::*store)(COLORREF))
{
    const auto chosen = m_svc.prompter.chooseColour(current);
    if (!chosen)
        return;
    (m_model.*store)(*chosen);
    ApplyColours(m_keySample);
}

void CTalvoroSetup::OnBackgroundColour()
{
    ChooseColour(m_model.Background(), &CSetupModel::SetBackground);
}

void CTalvoroSetup::OnTextColour()
{
    ChooseColour(m_model.Text(), &CSetupModel::SetText);
}

void CTalvoroSetup::OnCheckOnColour()
{
    ChooseColour(m_model.CheckOn(), &CSetupModel::SetCheckOn);
}

// Shows the model's colours on the display sample and on the key passed in. The lighter shades are
// derived from the two base colours at each call, so a new background or text colour reaches them
// as well.
void CTalvoroSetup::ApplyColours(CMyBtnST* sample)
{
    const COLORREF back = m_model.Background();
    const COLORREF text = m_model.Text();
    const COLORREF lightText = CSetupModel::LightText(text);
    const COLORREF lightBack = CSetupModel::LightBackground(back);
    m_sample->SetBackColor(back);
    m_sample->SetTextColor(text);
    sample->SetBtnCursor(207);
    sample->SetColor(ButtonLook::BTNST_COLOR_BK_IN, lightBack);
    sample->SetColor(ButtonLook::BTNST_COLOR_BK_OUT, lightBack);
    sample->SetColor(ButtonLook::BTNST_COLOR_BK_FOCUS, lightBack);
    sample->SetColor(ButtonLook::BTNST_COLOR_FG_IN, lightText);
    sample->SetColor(ButtonLook::BTNST_COLOR_FG_OUT, text);
    sample->SetColor(ButtonLook::BTNST_COLOR_FG_FOCUS, text);
    sample->SetStateColors(m_model.CheckOn(), text);
    // The key is shown pressed, because the pressed-key colour is the one it is there to
    // demonstrate.
    sample->SetState(true);
}

void CTalvoroSetup::OnRestoreDefaults()
{
    // Closes as accepted without ModelFromControls, which would write the old values still in the
    // controls over the restored ones. If the model returns false, the dialog stays open as it
    // was.
    if (m_model.OnRestoreDefaults())
        done(QDialog::Accepted);
}

void CTalvoroSetup::keyPressEvent(QKeyEvent* event)
{
    // Help needs the application object; without it F1 goes to the base class like any other key.
    if (event->key() == Qt::Key_F1 && theApp) {
        theApp->HtmlHelp(IDD);
        return;
    }
    // QDialog must get the remaining keys, as it handles Escape and passes Enter to the default
    // button.
    QDialog::keyPressEvent(event);
}

} // namespace talvoro
