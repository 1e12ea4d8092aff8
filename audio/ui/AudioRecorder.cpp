/*
 * Shows the recorder's window and passes what the user does there to a CAudioRecorderModel, which
 * holds the state shown. A button handler copies the checked state into the model, runs the
 * model's operation and calls Refresh, which writes the model's state back to the widgets. The
 * window is also the model's RecorderHost, answering from the panel's state and from the driver.
 * The model is built on first use, so the audio system and theApp must be set before that;
 * SetMainWindow then supplies the panel and completes the initialisation.
 */
#include "audio/ui/AudioRecorder.h"

#include "audio/ui/AudioSet.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/ControlResources.h"
#include "controls/ui/MySlider.h"
#include "core/PrivateProfile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "link/DriverApi.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/qt/TextCodec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function where it is used, and
// inside a namespace that name would not link. The static runs the registration once, however many
// recorders are made.
static void InitAudioResources()
{
    // The resources of a static library must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(Audio);
        return true;
    }();
    (void)done;
}

namespace talvoro {

CAudioRecorder* pAudioRecorder = nullptr;

namespace {

// Not owned here. The model is handed this pointer when it is built, so SetAudioSystem has to come
// before the first call of Model.
AudioSystem* g_pAudioSystem = nullptr;

// Tooltip string ids by control.
const std::pair<int, unsigned> kTips[] = {
    {IDC_RECORDER_FILE, 1264},     {IDC_RECORDER_RECORD, 1269}, {IDC_RECORDER_PLAY, 1270},
    {IDC_RECORDER_PAUSE, 1271},    {IDC_RECORDER_SETTINGS, 1258}, {IDC_RECORDER_SQL, 1279},
};

// The button's images: active (hovered or pressed) over rest.
struct ButtonImages {
    int id;
    int active;
    int rest;
};
constexpr ButtonImages kImages[] = {{IDC_RECORDER_PLAY, 263, 262},
                                    {IDC_RECORDER_RECORD, 265, 264},
                                    {IDC_RECORDER_PAUSE, kPauseBitmap, 266},
                                    {IDC_RECORDER_SETTINGS, 268, 269}};
constexpr int kPauseRestBitmap = 266;

CButtonST* MakeImageButton(int id, bool checkable)
{
    auto* button = new CButtonST;
    SetControlId(button, id);
    button->setCheckable(checkable);
    button->SetDrawBorder(false);
    // In a dialog, Enter would otherwise click an auto-default button, for instance while the file
    // name is being edited.
    button->setAutoDefault(false);
    return button;
}

// The button is fixed to the size of its rest image, so exchanging only the active image later
// does not move the layout.
void SetImages(CButtonST* button, int active, int rest)
{
    button->SetBitmaps(LoadBitmapResource(active), LoadBitmapResource(rest));
    button->setFixedSize(LoadBitmapResource(rest).size());
}

// A button the model marks as not usable only gets the forbidden cursor. It stays enabled, so its
// clicks still reach the handlers.
void ShowButton(CButtonST* button, const RecorderButton& state)
{
    const QSignalBlocker block(button);
    if (button->isCheckable())
        button->setChecked(state.down);
    button->setCursor(state.cursor == kCursorUsable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

// The model counts in long long but QSlider takes int: -5 becomes 0, and anything above
// kRecordSliderMax becomes kRecordSliderMax.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, kRecordSliderMax));
}

} // namespace

AudioSystem* TheAudioSystem() { return g_pAudioSystem; }
void SetAudioSystem(AudioSystem* system) { g_pAudioSystem = system; }

CAudioRecorder::CAudioRecorder() : CMyFontDialog(IDD)
{
    InitAudioResources();
    setWindowTitle(QStringLiteral("Talvoro - AudioRecorder"));
    m_btnRecord = MakeImageButton(IDC_RECORDER_RECORD, true);
    m_btnPlay = MakeImageButton(IDC_RECORDER_PLAY, true);
    m_btnPause = MakeImageButton(IDC_RECORDER_PAUSE, true);
    m_btnSettings = MakeImageButton(IDC_RECORDER_SETTINGS, false);
    // The last branch takes any id not named before it, so a new entry in kImages needs its own
    // case here or its images land on the settings button.
    for (const ButtonImages& i : kImages)
        SetImages(i.id == IDC_RECORDER_PLAY     ? m_btnPlay
                  : i.id == IDC_RECORDER_RECORD ? m_btnRecord
                  : i.id == IDC_RECORDER_PAUSE  ? m_btnPause
                                                : m_btnSettings,
                  i.active, i.rest);
    m_editFile = new QLineEdit(QStringLiteral("AUTO"));
    SetControlId(m_editFile, IDC_RECORDER_FILE);
    m_staticTime = new QLabel(QString::fromUtf8(kRecorderTimeZero));
    SetControlId(m_staticTime, IDC_RECORDER_TIME);
    m_checkSquelch = new QCheckBox(QStringLiteral("Record only if SQL OFF"));
    SetControlId(m_checkSquelch, IDC_RECORDER_SQL);
    m_slider = new CMySlider(Qt::Horizontal);
    SetControlId(m_slider, IDC_RECORDER_SLIDER);

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnRecord, m_btnPlay, m_btnPause, m_btnSettings})
        buttons->addWidget(w);
    buttons->addWidget(m_staticTime);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_editFile);
    layout->addWidget(m_slider);
    layout->addWidget(m_checkSquelch);

    connect(m_btnRecord, &QPushButton::clicked, this, &CAudioRecorder::OnRecordButton);
    connect(m_btnPlay, &QPushButton::clicked, this, &CAudioRecorder::OnPlayButton);
    connect(m_btnPause, &QPushButton::clicked, this, &CAudioRecorder::OnPauseButton);
    connect(m_btnSettings, &QPushButton::clicked, this, &CAudioRecorder::OnSettingsButton);
    // editingFinished comes on Enter as well as when the field loses the focus, so the model can
    // get the same text twice.
    connect(m_editFile, &QLineEdit::editingFinished, this,
            [this] { Model().OnFileKillFocus(EncodeText(m_editFile->text())); });
    // toggled is also emitted when Refresh calls setChecked; m_bRefreshing keeps that from being
    // taken for a choice of the user.
    connect(m_checkSquelch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_bRefreshing)
            Model().m_bSquelchBox = on;
    });
    // The model hears of the grab and of the release, with the final value, but not of the
    // positions in between.
    connect(m_slider, &CMySlider::sliderGrabbed, this, [this] { Model().OnSliderPressed(); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { Model().OnSliderReleased(m_slider->value()); });
}

CAudioRecorder::~CAudioRecorder() = default;

// Searches by object name, so id 7 looks for "id7"; null when no child has that name.
QWidget* CAudioRecorder::Control(int id) const { return findChild<QWidget*>(QStringLiteral("id%1").arg(id)); }

// Null when no main window is set or when it does not implement PanelCommands; State relies on
// this.
PanelCommands* CAudioRecorder::Commands() const { return dynamic_cast<PanelCommands*>(m_pMainDlg); }

// Builds the model at the first call and keeps it. Without theApp it gets blank settings and a
// prompter that answers IDCANCEL to every message; a theApp set later does not replace them. These
// substitutes are static because the model has to be able to use them after this call returns.
CAudioRecorderModel& CAudioRecorder::Model()
{
    if (!m_model) {
        static CIni noIni;
        static CProfile noProfile;
        static CLanguageTable noLanguage;
        static class : public Prompter {
            int messageBox(const std::string&, unsigned, unsigned) override { return IDCANCEL; }
        } noPrompter;
        if (theApp)
            m_model = std::make_unique<CAudioRecorderModel>(static_cast<RecorderHost&>(*this), TheAudioSystem(), theApp->m_ini, theApp->m_profile,
                                                            theApp->m_languageTable, theApp->GetPrompter());
        else
            m_model = std::make_unique<CAudioRecorderModel>(static_cast<RecorderHost&>(*this), TheAudioSystem(), noIni, noProfile, noLanguage,
                                                            noPrompter);
    }
    return *m_model;
}

void CAudioRecorder::SetMainWindow(QWidget* mainDlg)
{
    // Set before OnInitDialog, so that host questions asked during the initialisation are answered
    // from this window's panel.
    m_pMainDlg = mainDlg;
    OnInitDialog();
}

bool CAudioRecorder::OnInitDialog()
{
    // The work is done once; a second SetMainWindow only changes the window pointer.
    if (m_bInitialized)
        return true;
    if (theApp) {
        TranslateDialog(this, theApp->m_languageTable);
        m_toolTip.Create(this, &theApp->m_languageTable);
        for (const auto& [id, text] : kTips)
            m_toolTip.AddToolId(Control(id), text);
    }
    // Read after TranslateDialog, so the model gets the title as the translation left it.
    Model().OnInitDialog(EncodeText(windowTitle()));
    m_bInitialized = true;
    Refresh();
    return true;
}

// Copies the model's state to the widgets. It tests m_model and does not call Model, so a refresh
// never creates the model.
void CAudioRecorder::Refresh()
{
    if (!m_model)
        return;
    const CAudioRecorderModel& m = *m_model;
    m_bRefreshing = true;
    ShowButton(m_btnRecord, m.m_record);
    ShowButton(m_btnPlay, m.m_play);
    ShowButton(m_btnPause, m.m_pause);
    ShowButton(m_btnSettings, m.m_settings);
    // The images are loaded again only when the model's pause bitmap has changed; the rest image
    // stays the same.
    if (m.m_nPauseBitmap != m_nShownPauseBitmap) {
        SetImages(m_btnPause, m.m_nPauseBitmap, kPauseRestBitmap);
        m_nShownPauseBitmap = m.m_nPauseBitmap;
    }
    if (!m_editFile->hasFocus() || m_editFile->text() != DecodeText(m.m_strEdit))
        m_editFile->setText(DecodeText(m.m_strEdit));
    m_staticTime->setText(DecodeText(m.m_strTime));
    m_checkSquelch->setChecked(m.m_bSquelchBox);
    m_checkSquelch->setEnabled(m.m_bSquelchEnabled);
    {
        const QSignalBlocker block(m_slider);
        // The range goes before the value because setValue is bounded by it: with an old maximum
        // of 100, a new position of 250 would stop at 100.
        m_slider->setRange(ClampToInt(m.m_nSliderMin), ClampToInt(m.m_nSliderMax));
        // During a drag the thumb stays under the user's hand, so sliderReleased reports the place
        // the user chose and not the model's position.
        if (!m_slider->isSliderDown())
            m_slider->setValue(ClampToInt(m.m_nSliderPos));
    }
    // An empty caption leaves the present title standing.
    if (!m.m_strCaption.empty())
        setWindowTitle(DecodeText(m.m_strCaption));
    m_bRefreshing = false;
}

void CAudioRecorder::Changed() { Refresh(); }

int CAudioRecorder::StartStopRecording(int start, const std::string& file, const std::string& folder, int append,
                                       int appendIfExists)
{
    return Model().StartStopRecording(start != 0, file, folder, append != 0, appendIfExists != 0);
}

int CAudioRecorder::StartStopPlayback(int start, const std::string& file, const std::string& folder,
                                      unsigned offset, unsigned length, QWidget* notify)
{
    std::function<void()> done;
    // The QPointer turns null if the widget is destroyed before the playback ends, and then
    // nothing is sent. The event is posted, not sent, so the widget handles it from the event loop
    // after this callback has returned; the queue owns and deletes it. Without a notify widget,
    // done stays empty.
    if (notify)
        done = [target = QPointer<QWidget>(notify)] {
            if (target)
                QCoreApplication::postEvent(target, new QEvent(kAudioPlayDoneEvent));
        };
    return Model().StartStopPlayback(start != 0, file, folder, offset, length, std::move(done));
}

void CAudioRecorder::Pause(bool pause) { Model().Pause(pause); }

void CAudioRecorder::OnRecordButton()
{
    // Qt has already toggled the button when clicked arrives, so the model is given the new state
    // before its operation runs. Refresh then shows what the model made of it: if it sets down
    // back to false, the button springs up again. Play and pause work the same way.
    Model().m_record.down = m_btnRecord->isChecked();
    Model().OnRecordButton();
    Refresh();
}

void CAudioRecorder::OnPlayButton()
{
    Model().m_play.down = m_btnPlay->isChecked();
    Model().OnPlayButton();
    Refresh();
}

void CAudioRecorder::OnPauseButton()
{
    Model().m_pause.down = m_btnPause->isChecked();
    Model().OnPauseButton();
    Refresh();
}

void CAudioRecorder::OnSettingsButton()
{
    if (!Model().CanOpenSettings() || !theApp)
        return;
    CAudioSet dialog(this);
    // The dialog's model gets its origin and the driver's state before DoModal shows it. Only the
    // result 1 makes the recorder load the settings again.
    dialog.Model().m_bFromRecorder = true;
    dialog.Model().m_bDriverLink = DriverLink();
    dialog.Model().m_bDriverAudio = DriverAudio();
    if (dialog.DoModal() == 1)
        LoadSettings();
}

void CAudioRecorder::LoadSettings() { Model().LoadSettings(); }

void CAudioRecorder::SaveSettings()
{
    if (!m_model)
        return;
    m_model->SaveSettings();
    // The model's settings are saved in any case, but the rectangle only from a normal window on
    // screen, so a minimized or maximized size never replaces the normal one.
    if (!theApp || !isVisible() || isMinimized() || isMaximized())
        return;
    const QRect r = frameGeometry();
    CProfile& profile = theApp->m_profile;
    const SettingsBatch batch;
    profile.WriteProfileInt(kAudioRecorderSection, "Top", r.top());
    // QRect's bottom and right lie on the last pixel inside, and the stored edges lie one past it:
    // top 100 and height 50 give bottom() 149, stored as 150.
    profile.WriteProfileInt(kAudioRecorderSection, "Bottom", r.bottom() + 1);
    profile.WriteProfileInt(kAudioRecorderSection, "Left", r.left());
    profile.WriteProfileInt(kAudioRecorderSection, "Right", r.right() + 1);
}

// Like the squelch and driver audio calls below, this uses m_model directly: a call that comes
// before the model exists is dropped and does not create it.
void CAudioRecorder::TimerTick()
{
    if (m_model)
        m_model->TimerTick();
}

void CAudioRecorder::OnSquelchClosed()
{
    if (m_model)
        m_model->OnSquelchClosed();
}

void CAudioRecorder::OnSquelchOpen()
{
    if (m_model)
        m_model->OnSquelchOpen();
}

void CAudioRecorder::WriteDriverAudio(const void* bytes, unsigned count)
{
    if (m_model)
        m_model->WriteDriverAudio(bytes, count);
}

void CAudioRecorder::setVisible(bool visible)
{
    // Saved while still shown, so the rectangle is the one on screen.
    if (!visible && isVisible())
        SaveSettings();
    CMyFontDialog::setVisible(visible);
}

void CAudioRecorder::closeEvent(QCloseEvent* event)
{
    // hide passes through setVisible, which saves the settings and the rectangle of a visible
    // window, so the saving is done before OnClose reaches the model.
    hide();
    if (m_model)
        m_model->OnClose();
    event->accept();
}

// RecorderHost ------------------------------------------------------------------

const CPanelState* CAudioRecorder::State() const
{
    PanelCommands* c = Commands();
    return c ? &c->State() : nullptr;
}

// Without a panel the four flags read false and DataFolder is empty.
bool CAudioRecorder::DriverLink() const { return State() && State()->m_bDriverLink != 0; }
bool CAudioRecorder::DriverAudio() const { return State() && State()->m_bDriverAudio != 0; }
bool CAudioRecorder::DriverRecorder() const { return State() && State()->m_bDriverRecords != 0; }
bool CAudioRecorder::Extensions() const { return State() && State()->m_bExtensions != 0; }
std::string CAudioRecorder::DataFolder() const { return State() ? State()->m_strDataFolder : std::string(); }

bool CAudioRecorder::DrvSupportRecording() { return DriverApi::Instance().DrvSupportRecording(); }

// File and folder are passed on by reference, so a change the driver makes to them reaches the
// caller.
bool CAudioRecorder::DrvRecording(bool start, std::string& file, std::string& folder, bool append,
                                  bool appendOnlyIfPresent)
{
    return DriverApi::Instance().DrvRecording(start, file, folder, append, appendOnlyIfPresent);
}

bool CAudioRecorder::DrvSupportMainRecording() { return DriverApi::Instance().DrvSupportMainRecording(); }

void CAudioRecorder::DrvAudioPause(bool pause) { DriverApi::Instance().DrvAudioPause(pause); }

} // namespace talvoro
