/*
 * Builds the audio settings dialog and moves values between its widgets and a CAudioSetModel,
 * which takes the decisions. Collect copies the fields into the model and Refresh copies the model
 * back, so the enable box, the folder button and the format button each run Collect, a model call
 * and then Refresh. OnInitDialog lets the model prepare itself first, fills the device lists from
 * it and ends in Refresh. OnOK collects a last time and closes the dialog only when the model
 * accepts the values.
 */
#include "audio/ui/AudioSet.h"

#include "audio/ui/AudioRecorder.h"
#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/QtFormatChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvoro {

namespace {

// Tooltip string ids by control.
const std::pair<int, unsigned> kTips[] = {
    {IDC_AUDIOSET_ENABLE, 1260}, {IDC_AUDIOSET_FORMAT, 1261}, {IDC_AUDIOSET_FOLDER, 1262},
    {IDC_AUDIOSET_FOLDER_BUTTON, 1263}, {IDC_AUDIOSET_FILE, 1264}, {IDC_AUDIOSET_FRONT, 1268},
    {IDC_AUDIOSET_INPUT, 1372}, {IDC_AUDIOSET_OUTPUT, 1379},
};

QCheckBox* MakeCheck(const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    SetControlId(box, id);
    return box;
}

} // namespace

// theApp may be null only when ini, profile, language and prompter are all passed, since each
// missing one is read from it. The language table is kept by reference and must outlive the
// dialog.
CAudioSet::CAudioSet(QWidget* parent, CIni* ini, CProfile* profile, const CLanguageTable* language,
                     Prompter* prompter, AudioSystem* system)
    : CMyFontDialog(IDD, parent), m_language(language ? *language : theApp->m_languageTable)
{
    m_model = std::make_unique<CAudioSetModel>(system ? system : TheAudioSystem(), ini ? *ini : theApp->m_ini,
                                               profile ? *profile : theApp->m_profile, m_language,
                                               prompter ? *prompter : theApp->GetPrompter());
    if (theApp)
        m_model->m_strProgramFolder = theApp->m_strAppFolder;
    setWindowTitle(QStringLiteral("Talvoro - Audio setting"));
    m_checkEnable = MakeCheck("Enable audio support", IDC_AUDIOSET_ENABLE);
    m_checkFront = MakeCheck("Keep recorder in front", IDC_AUDIOSET_FRONT);
    m_btnFormat = MakeIdButton("Audio Format", IDC_AUDIOSET_FORMAT);
    m_btnFolder = MakeIdButton("...", IDC_AUDIOSET_FOLDER_BUTTON);
    m_editFolder = new QLineEdit;
    SetControlId(m_editFolder, IDC_AUDIOSET_FOLDER);
    m_editFile = new QLineEdit;
    SetControlId(m_editFile, IDC_AUDIOSET_FILE);
    m_cbInput = new QComboBox;
    SetControlId(m_cbInput, IDC_AUDIOSET_INPUT);
    m_cbOutput = new QComboBox;
    SetControlId(m_cbOutput, IDC_AUDIOSET_OUTPUT);
    auto* ok = MakeIdButton("OK", 1);
    auto* cancel = MakeIdButton("Cancel", 2);
    ok->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Input device")), 0, 0);
    grid->addWidget(m_cbInput, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Output device")), 1, 0);
    grid->addWidget(m_cbOutput, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Folder")), 2, 0);
    grid->addWidget(m_editFolder, 2, 1);
    grid->addWidget(m_btnFolder, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("File")), 3, 0);
    grid->addWidget(m_editFile, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_checkEnable);
    layout->addWidget(m_btnFormat);
    layout->addLayout(grid);
    layout->addWidget(m_checkFront);
    layout->addLayout(buttons);

    // Collect has to come first: Refresh rewrites the fields from the model, so a folder just
    // typed would be lost. Refresh cannot start this handler again, because setChecked does not
    // emit clicked.
    connect(m_checkEnable, &QCheckBox::clicked, this, [this](bool on) {
        Collect();
        m_model->OnEnableCheck(on);
        Refresh();
    });
    connect(m_btnFormat, &QPushButton::clicked, this, &CAudioSet::OnFormatButton);
    connect(m_btnFolder, &QPushButton::clicked, this, [this] {
        Collect();
        m_model->OnFolderButton();
        Refresh();
    });
    // The model may keep a different name than the one typed, so the field is set again from
    // m_strFile.
    connect(m_editFile, &QLineEdit::editingFinished, this, [this] {
        m_model->OnFileKillFocus(EncodeText(m_editFile->text()));
        m_editFile->setText(DecodeText(m_model->m_strFile));
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    m_toolTip.Create(this, &m_language);
    // Control searches the dialog's children, and the widgets become children only when their
    // layouts are attached above, so this loop must stay after the layout code.
    for (const auto& [id, text] : kTips)
        m_toolTip.AddToolId(Control(id), text);
}

CAudioSet::~CAudioSet() = default;

QWidget* CAudioSet::Control(int id) const { return findChild<QWidget*>(QStringLiteral("id%1").arg(id)); }

bool CAudioSet::OnInitDialog()
{
    TranslateDialog(this, m_language);
    m_model->OnInitDialog();
    {
        // Adding the first item to an empty list selects entry 0. The blockers keep that passing
        // choice silent until Refresh sets the model's index.
        const QSignalBlocker blockIn(m_cbInput);
        const QSignalBlocker blockOut(m_cbOutput);
        m_cbInput->clear();
        for (const std::string& name : m_model->m_inputList)
            m_cbInput->addItem(DecodeText(name));
        m_cbOutput->clear();
        for (const std::string& name : m_model->m_outputList)
            m_cbOutput->addItem(DecodeText(name));
    }
    Refresh();
    return true;
}

// Leaves out the enable box, whose state reaches the model through OnEnableCheck and OnOK. A list
// without a selection passes index -1 on to the model.
void CAudioSet::Collect()
{
    m_model->m_strFolder = EncodeText(m_editFolder->text());
    m_model->m_strFile = EncodeText(m_editFile->text());
    m_model->m_nFront = m_checkFront->isChecked() ? 1 : 0;
    m_model->SelectInput(m_cbInput->currentIndex());
    m_model->SelectOutput(m_cbOutput->currentIndex());
}

void CAudioSet::Refresh()
{
    const CAudioSetModel& m = *m_model;
    m_checkEnable->setChecked(m.m_nEnabled != 0);
    m_checkFront->setChecked(m.m_nFront != 0);
    m_checkEnable->setEnabled(m.m_bBoxesEnabled);
    // Needs both flags: with boxes enabled but controls disabled, the enable box can still be
    // clicked while this one is grey.
    m_checkFront->setEnabled(m.m_bBoxesEnabled && m.m_bControlsEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cbInput, m_cbOutput, m_editFolder, m_btnFolder, m_editFile})
        w->setEnabled(m.m_bControlsEnabled);
    m_btnFormat->setEnabled(m.m_bFormatEnabled);
    // With no format text the button keeps the caption it has.
    if (!m.m_strFormatText.empty())
        m_btnFormat->setText(DecodeText(m.m_strFormatText));
    m_editFolder->setText(DecodeText(m.m_strFolder));
    m_editFile->setText(DecodeText(m.m_strFile));
    const QSignalBlocker blockIn(m_cbInput);
    const QSignalBlocker blockOut(m_cbOutput);
    // Takes effect only once the lists are filled; an index of -1 shows no selection.
    m_cbInput->setCurrentIndex(m.m_nInputIndex);
    m_cbOutput->setCurrentIndex(m.m_nOutputIndex);
}

void CAudioSet::OnFormatButton()
{
    // Hands the chosen input to the model before m_strInput is used to select the device for the
    // chooser.
    Collect();
    QtFormatChooser programChooser(this, TheAudioSystem(),
                                   m_model->m_engine.InputDevice().SelectByName(true, m_model->m_strInput));
    m_model->OnFormatButton(m_pChooser ? *m_pChooser : programChooser);
    Refresh();
}

void CAudioSet::OnOK()
{
    Collect();
    // Collect does not read this box, so its final state is stored here, before the model's OnOK
    // runs.
    m_model->m_nEnabled = m_checkEnable->isChecked() ? 1 : 0;
    if (m_model->OnOK()) {
        EndDialog(1);
        return;
    }
    // The model refused: the dialog stays open and the focus goes to the control it named, if
    // there is one with that id.
    if (QWidget* w = Control(m_model->m_nFocus))
        w->setFocus();
}

} // namespace talvoro
