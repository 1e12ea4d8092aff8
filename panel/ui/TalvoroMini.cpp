/*
 * Runs a frameless one-row panel that mirrors the main window's state and sends it commands. State
 * comes in through OnRemote, is kept in m_state and is drawn by Refresh. Clicks go the other way,
 * through SendRemote or a call by name on m_pMainDlg, and take effect before the click handler
 * returns. The constructor builds the row and runs OnInitDialog itself, so broadcasts are accepted
 * before the panel is first shown. Without m_pMainDlg the panel still works as a window, but its
 * commands go nowhere.
 */
#include "panel/ui/TalvoroMini.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/ui/OperationGate.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "panel/PanelTheme.h"
#include "panel/RemoteCode.h"
#include "panel/ui/ManualInput.h"
#include "panel/ui/SaveWindowRect.h"
#include "platform/qt/TextCodec.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <string>

namespace talvoro {

CTalvoroMini* pTalvoroMini = nullptr;

namespace {

// The mode menu's ids run on from here, one per mode: with seven modes they are 32775 to 32781.
// Taking the first id off a chosen one gives the mode index, 0 to 6.
constexpr int kCmdModeFirst = 32775;
constexpr int kModeCount = 7;
constexpr int kHandCursor = 207;

struct ButtonText {
    int id;
    const char* text;
};
// The buttons, left to right after the frequency and the S-meter.
constexpr ButtonText kButtons[] = {
    {CTalvoroMini::IDC_MODE, "Mode"}, {CTalvoroMini::IDC_VFO_A, "VFO A"}, {CTalvoroMini::IDC_VFO_B, "VFO B"},
    {CTalvoroMini::IDC_ATT, "Att"},   {CTalvoroMini::IDC_PRE, "Pre"},     {CTalvoroMini::IDC_FILTER, "Filter"},
    {CTalvoroMini::IDC_FULL, "Full"}, {CTalvoroMini::IDC_EXIT, "Exit"},   {CTalvoroMini::IDC_TOP, "Top"}};

// The buttons that send a remote command.
constexpr std::pair<int, MiniButton> kCommandButtons[] = {
    {CTalvoroMini::IDC_VFO_A, MiniButton::VfoA}, {CTalvoroMini::IDC_VFO_B, MiniButton::VfoB},
    {CTalvoroMini::IDC_ATT, MiniButton::Att},    {CTalvoroMini::IDC_PRE, MiniButton::Pre},
    {CTalvoroMini::IDC_FILTER, MiniButton::Filter}};

// Control: tooltip string.
constexpr std::pair<int, unsigned> kToolTips[] = {
    {CTalvoroMini::IDC_FULL, 1428},  {CTalvoroMini::IDC_FREQUENCY, 1353}, {CTalvoroMini::IDC_EXIT, 1017},
    {CTalvoroMini::IDC_MODE, 1008},  {CTalvoroMini::IDC_VFO_A, 1014},     {CTalvoroMini::IDC_VFO_B, 1015},
    {CTalvoroMini::IDC_ATT, 1188},   {CTalvoroMini::IDC_PRE, 1191},       {CTalvoroMini::IDC_FILTER, 1009},
    {CTalvoroMini::IDC_TOP, 1429}};

} // namespace

// The mode names come from a fresh CPanelState, since m_pMainDlg is still null while the
// constructor runs.
CTalvoroMini::CTalvoroMini() : CMyFontDialog(IDD), m_state(CPanelState().m_arrModeNames)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Talvoro"));

    m_editFrequency = new CNumEdit;
    SetControlId(m_editFrequency, IDC_FREQUENCY);
    m_editFrequency->SetOptions(0, ',', '.', 0, 9, false, false, true);
    m_editFrequency->EnableRightButtonNotify();
    m_editFrequency->setAlignment(Qt::AlignRight);
    // Manual entry opens when the right button is released, not when it is pressed. The
    // notification has to be enabled on the edit first, as above.
    connect(m_editFrequency, &CNumEdit::mouseNotify, this, [this](int, int message) {
        if (message == WM_RBUTTONUP)
            OnManualEntry();
    });
    m_staticSMeter = new CColorStaticST;
    SetControlId(m_staticSMeter, IDC_SMETER);
    m_staticSMeter->setMinimumWidth(60);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    row->setSizeConstraint(QLayout::SetFixedSize);   // one row, as small as its controls
    row->addWidget(m_editFrequency);
    row->addWidget(m_staticSMeter);
    for (const ButtonText& b : kButtons) {
        auto* button = new CMyBtnST;
        SetControlId(button, b.id);
        button->setText(QString::fromLatin1(b.text));
        // An auto-default button in a dialog is pressed by Enter, which must do nothing in the
        // frequency field.
        button->setAutoDefault(false);
        m_buttons[b.id] = button;
        row->addWidget(button);
    }
    // Button() gives null for an id it does not hold, and the result is used unchecked here, so
    // each id in kCommandButtons must also stand in kButtons.
    for (const auto& [id, which] : kCommandButtons)
        connect(Button(id), &QPushButton::clicked, this, [this, which = which] { OnButton(which); });
    connect(Button(IDC_FULL), &QPushButton::clicked, this, &CTalvoroMini::OnFull);
    connect(Button(IDC_EXIT), &QPushButton::clicked, this, &CTalvoroMini::OnExitButton);
    SetActsAtOnce(Button(IDC_EXIT));
    connect(Button(IDC_TOP), &QPushButton::clicked, this, &CTalvoroMini::OnTop);
    // The menu reports a command id. ModeChoice turns the index into a message or into nothing,
    // and in the latter case nothing is sent.
    connect(Button(IDC_MODE), &CButtonST::menuCommand, this, [this](int id) {
        if (const auto message = CMiniPanelState::ModeChoice(id - kCmdModeFirst))
            SendRemote(*message);
    });
    // Created with the main window: the broadcasts reach it from the start.
    OnInitDialog();
    // Covers the font the window starts with; changeEvent repeats this for later font changes.
    ApplyFrequencyFont();
}

// Null for an unknown id. The callers in this class use the result untested, so they may pass only
// ids from kButtons.
CMyBtnST* CTalvoroMini::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Null when m_pMainDlg is not set, and also when that widget does not implement PanelCommands, so
// callers must test the result.
PanelCommands* CTalvoroMini::Panel() const
{
    return dynamic_cast<PanelCommands*>(m_pMainDlg);
}

bool CTalvoroMini::OnInitDialog()
{
    // Without the application object there is no language table: the texts set in the constructor
    // stay and no tooltips are added.
    if (theApp) {
        TranslateDialog(this, theApp->m_languageTable);
        m_toolTip.Create(this, &theApp->m_languageTable);
        // The control is looked up by its object name, which for the mode button is "id1113".
        for (const auto& [id, text] : kToolTips)
            m_toolTip.AddToolId(findChild<QWidget*>(QStringLiteral("id%1").arg(id)), text);
    }
    // The mode menu: the seven modes of the full list, whatever the model.
    const std::vector<std::string> modes = CPanelState().m_arrModeNames;
    auto* menu = new QMenu(this);
    // The list is indexed without a check, so CPanelState must supply at least kModeCount names.
    for (int i = 0; i < kModeCount; ++i)
        menu->addAction(DecodeText(modes[static_cast<std::size_t>(i)]))->setData(kCmdModeFirst + i);
    Button(IDC_MODE)->SetMenu(menu);
    // Broadcasts keep the panel current from now on, shown or not.
    m_bInitialized = true;
    return true;
}

// Leaves the field alone when the font is sized in pixels, because Qt then reports a point size of
// -1.
void CTalvoroMini::ApplyFrequencyFont()
{
    // The window's face at one and a half times its size, black.
    if (font().pointSize() <= 0)
        return;
    QFont big = font();
    // Integer arithmetic rounds down: 10 points become 15, and 9 become 13.
    big.setPointSize(font().pointSize() * 3 / 2);
    big.setWeight(QFont::Black);
    m_editFrequency->setFont(big);
    // Wide enough for nine digits with their separators in the enlarged font, plus 12 pixels, so
    // the row does not change width as the frequency changes.
    m_editFrequency->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("000.000.000")) + 12);
}

void CTalvoroMini::changeEvent(QEvent* event)
{
    // The larger font is set on the edit, not on this window, so handling the event does not raise
    // it here again.
    if (event->type() == QEvent::FontChange)
        ApplyFrequencyFont();
    CMyFontDialog::changeEvent(event);
}

void CTalvoroMini::showEvent(QShowEvent* event)
{
    // The main window decides the stacking when it shows the panel.
    Button(IDC_TOP)->SetState(windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The colours are taken afresh at each showing, which picks up changes made while the panel
    // was hidden.
    ApplyColours();
    CMyFontDialog::showEvent(event);
}

void CTalvoroMini::OnRemote(int code, int value)
{
    // Redraws only when m_state reports that the broadcast matters to it.
    if (m_bInitialized && m_state.OnRemote(code, value))
        Refresh();
}

void CTalvoroMini::Refresh()
{
    // Until m_state marks a frequency as shown, the field keeps what it has. The mode button
    // likewise keeps its caption while no mode name is known.
    if (m_state.m_bFrequencyShown)
        m_editFrequency->SetValue(static_cast<double>(m_state.m_nFrequency));
    m_staticSMeter->setText(QString::fromStdString(m_state.SMeterText()));
    if (!m_state.m_strMode.empty())
        Button(IDC_MODE)->setText(DecodeText(m_state.m_strMode));
    const std::pair<int, bool> lamps[] = {{IDC_VFO_A, m_state.m_bVfoA}, {IDC_VFO_B, m_state.m_bVfoB},
                                          {IDC_ATT, m_state.m_bAtt},    {IDC_PRE, m_state.m_bPre},
                                          {IDC_FILTER, m_state.m_bFilter}};
    // Every lamp is set at each refresh, so a lamp that went out is cleared as surely as a new one
    // is lit.
    for (const auto& [id, lit] : lamps)
        Button(id)->SetState(lit);
}

void CTalvoroMini::ApplyColours()
{
    PanelCommands* panel = Panel();
    // The colours belong to the main window's state, so without a PanelCommands there is nothing
    // to apply.
    if (!m_bInitialized || !panel)
        return;
    const CPanelState& s = panel->State();
    const PanelTheme theme = MakePanelTheme(s.m_clrBackground, s.m_clrText, s.m_clrCheckOn);
    // The window first: a palette change puts the buttons back to the system colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(theme.m_clrBack));
    setPalette(pal);
    setAutoFillBackground(true);
    for (CMyBtnST* b : findChildren<CMyBtnST*>()) {
        b->SetBtnCursor(kHandCursor);
        b->SetFlat(false);
        for (int index : {ButtonLook::BTNST_COLOR_BK_IN, ButtonLook::BTNST_COLOR_BK_OUT,
                          ButtonLook::BTNST_COLOR_BK_FOCUS})
            b->SetColor(index, theme.m_clrBackLight);
        b->SetColor(ButtonLook::BTNST_COLOR_FG_IN, theme.m_clrTextLight);
        b->SetStateColors(theme.m_clrCheckOn, theme.m_clrText);
        // Sets the state the button already has, once its colours are in: lit stays lit and unlit
        // stays unlit.
        b->SetState(b->GetState());
    }
    m_staticSMeter->SetBkColor(theme.m_clrBack);
    m_staticSMeter->SetTextColor(theme.m_clrText);
    m_editFrequency->SetBackColor(theme.m_clrBack);
    m_editFrequency->SetTextColor(theme.m_clrTextLight);
}

// Returns the main window's reply, or -1 when there is no main window or the call fails.
// OnRemoteCommand is found by name at run time, so its name, its two int arguments and its int
// result must match this call; a mismatch still compiles. The connection is direct, so a broadcast
// caused by the command can reach OnRemote before this returns.
int CTalvoroMini::SendRemote(const RemoteMessage& message)
{
    int reply = -1;
    if (m_pMainDlg)
        QMetaObject::invokeMethod(m_pMainDlg, "OnRemoteCommand", Qt::DirectConnection, Q_RETURN_ARG(int, reply),
                                  Q_ARG(int, message.first), Q_ARG(int, message.second));
    return reply;
}

void CTalvoroMini::OnButton(MiniButton button)
{
    // The panel's lamps follow the broadcast that the change brings.
    SendRemote(m_state.Command(button));
}

void CTalvoroMini::OnManualEntry()
{
    PanelCommands* panel = Panel();
    if (!panel)
        return;
    // The limits are read at each entry, as they belong to the main window's current state. The
    // same pair is shown in the input dialog and used to judge the result.
    const int lower = panel->State().m_nLowerLimit;
    const int upper = panel->State().m_nUpperLimit;
    CManualInput input(this);
    input.m_dValue = m_editFrequency->GetValue();
    input.m_strLower = std::to_string(lower);
    input.m_strUpper = std::to_string(upper);
    input.m_nDecimals = 0;
    input.m_bSign = false;
    if (input.DoModal() != IDOK)
        return;
    const auto message = CMiniPanelState::ManualFrequency(input.m_dResult, lower, upper);
    if (!message)
        return;
    // The new frequency goes into the panel's own state first, so it is on screen before the
    // command is sent. The reply is not used.
    m_state.OnRemote(kRcFrequency, message->second);
    Refresh();
    SendRemote(*message);
}

void CTalvoroMini::OnTop()
{
    const bool on = !Button(IDC_TOP)->GetState();
    Button(IDC_TOP)->SetState(on);
    // A change of flags hides the window: it comes back where it was.
    const bool shown = isVisible();
    // Visibility and position must both be read before the flag changes, because that change hides
    // the window.
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(at);
    // A panel that was hidden stays hidden and only carries the new flag.
    if (shown)
        show();
    if (theApp)
        theApp->m_ini.WriteInt("CurrentSet", "MiniOnTop", on ? 1 : 0);
}

void CTalvoroMini::SaveWindowPosition()
{
    if (theApp)
        SaveWindowRect(*this, theApp->m_profile, "Mini");
}

void CTalvoroMini::setVisible(bool visible)
{
    // Saves while the window is still on screen, and only on the change from shown to hidden.
    // Hiding a hidden panel therefore does not write the position again. hide() comes through here
    // too.
    if (!visible && isVisible())
        SaveWindowPosition();
    CMyFontDialog::setVisible(visible);
}

void CTalvoroMini::OnFull()
{
    // Saved here explicitly, before the main window is asked to show itself.
    SaveWindowPosition();
    if (PanelCommands* panel = Panel())
        panel->ShowFromMiniPanel();
    // The panel goes only after the main window has been called, and it goes even when there is no
    // main window to call.
    hide();
}

void CTalvoroMini::OnExitButton()
{
    // Saved before the call, because OnExit runs to its end inside it. Like OnRemoteCommand,
    // OnExit is found by name at run time.
    SaveWindowPosition();
    if (m_pMainDlg)
        QMetaObject::invokeMethod(m_pMainDlg, "OnExit", Qt::DirectConnection);
}

void CTalvoroMini::closeEvent(QCloseEvent* event)
{
    // Closing the panel is "Full", except while the program closes.
    PanelCommands* panel = Panel();
    // While the program closes, OnFull is skipped so that the main window is not called up again.
    // In either case the event is accepted.
    if (panel && !panel->State().m_bClosing)
        OnFull();
    event->accept();
}

void CTalvoroMini::mousePressEvent(QMouseEvent* event)
{
    // The body drags the window; the window system moves it when it can.
    if (event->button() != Qt::LeftButton)
        return CMyFontDialog::mousePressEvent(event);
    // When the window system takes over the move, m_bDragging stays false and the mouse handlers
    // below leave the window alone.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_bDragging = true;
    // The grip point within the frame. With the frame at (500, 300) and a press at (510, 310) it
    // is (10, 10); moving the pointer to (600, 400) then puts the frame at (590, 390).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CTalvoroMini::mouseMoveEvent(QMouseEvent* event)
{
    // The button is tested as well as the flag, so a release that never arrived does not leave the
    // window stuck to the pointer.
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        CMyFontDialog::mouseMoveEvent(event);
}

void CTalvoroMini::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    CMyFontDialog::mouseReleaseEvent(event);
}

} // namespace talvoro
