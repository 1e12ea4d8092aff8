/*
 * Builds the front panel's widgets and keeps them in step with the panel state. BuildControls
 * creates the controls, enters them by id in m_controls, connects their signals and lays them out.
 * Clicks go out to the panel's logic; changes come back as control ids through OnPanelChanged,
 * which looks up what that id shows and redraws it, and RefreshAll replays the ids for a full
 * redraw. The controls have to be built first, because several of the show methods use the
 * looked-up widget without a null test. The link lamps alone are held back by a timer.
 */
#include "panel/ui/TalvoroDlg.h"

// The main window's controls: how they are built and laid out, and what each
// shows of the panel state.

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/ui/OperationGate.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/ui/TalvoroDlgIds.h"
#include "platform/qt/TextCodec.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace talvoro {

namespace {

struct ButtonText {
    PanelButton button;
    const char* text;
};
// The buttons that show a state of the panel. RefreshAll walks all PanelButton values and
// RefreshButton uses the widget without a null test, so a new PanelButton needs a row here.
constexpr ButtonText kStateButtons[] = {
    {PanelButton::Filter, "Filter"}, {PanelButton::Split, "Split"},     {PanelButton::VfoA, "VFO A"},
    {PanelButton::VfoB, "VFO B"},    {PanelButton::Att, "Att"},         {PanelButton::Pre, "Pre"},
    {PanelButton::Agc, "AGC"},       {PanelButton::Nb, "NB"},           {PanelButton::Tone, "Tone"},
    {PanelButton::Tsql, "TSQL"},     {PanelButton::Vox, "Vox"},         {PanelButton::BkIn, "BKin"},
    {PanelButton::Comp, "Comp"},     {PanelButton::DupPlus, "DUP +"},   {PanelButton::DupMinus, "DUP -"},
    {PanelButton::SMeter, "On/Off"}, {PanelButton::Polling, "Polling"}, {PanelButton::AutoUpdate, "Autoupdate"},
    {PanelButton::HookClipboard, "Hook Clipboard"}};

// The link lamps are painted at most this often (20 times a second).
constexpr int kLampRefreshMs = 50;

} // namespace

// The Qt parent, this window unless another is given, owns and deletes the widget; m_controls
// keeps a plain pointer for lookup. Each id may be used once: a second widget with the same id
// would replace the first in the map, and Control would no longer find it.
template <typename T>
T* CTalvoroDlg::Make(int id, QWidget* parent)
{
    T* w = new T(parent ? parent : this);
    SetControlId(w, id);
    m_controls[id] = w;
    return w;
}

CMyBtnST* CTalvoroDlg::MakeButton(int id, const char* text)
{
    auto* b = Make<CMyBtnST>(id);
    b->setText(QString::fromLatin1(text));
    // In a dialog a push button is auto-default, so Enter could click it instead of taking the
    // typed frequency in OnOK.
    b->setAutoDefault(false);
    // Tab still reaches the button, but a mouse click leaves the focus where it was, for example
    // in the frequency display.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Uses find, as operator[] would insert a null entry for an unknown id and could not be called on
// a const map.
QWidget* CTalvoroDlg::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// The cast is unchecked. It holds because BuildControls makes the PanelButton ids through
// MakeButton; an id without a control gives null.
CMyBtnST* CTalvoroDlg::Button(PanelButton button) const
{
    return static_cast<CMyBtnST*>(Control(PanelButtonId(button)));
}

// Runs once, in this order: controls, then menus, then layouts, since the layouts fetch their
// widgets through Control. ConnectLook comes last, when all of them exist.
void CTalvoroDlg::BuildControls()
{
    for (const auto& b : kStateButtons) {
        CMyBtnST* button = MakeButton(PanelButtonId(b.button), b.text);
        const PanelButton which = b.button;
        // The clipboard button has no row in the table of OnFrontPanelButton, so it needs a
        // handler of its own.
        if (which == PanelButton::HookClipboard)
            connect(button, &QPushButton::clicked, this, [this] { OnHookClipboard(); });
        else
            connect(button, &QPushButton::clicked, this, [this, which] { OnFrontPanelButton(PanelButtonId(which)); });
    }
    const std::pair<int, const char*> plainButtons[] = {
        {IDC_VFO_EQUAL, "VFO A=B"}, {IDC_SET_RTX, "Set RTX"},     {IDC_STORE, "Store"},
        {IDC_STORE_RADIO, "Store R."}, {IDC_REVERSE, "Reverse"},  {IDC_SYNC, "Sync."},
        {IDC_EXIT, "Exit"},         {IDC_HELP, "Help"},           {IDC_DUP_SET, "DUP Set"},
        {IDC_MINI, "Mini"},         {IDC_BAND_STACK_1, "1"},      {IDC_BAND_STACK_2, "2"},
        {IDC_BAND_STACK_3, "3"},    {IDC_MODE, "Mode"},           {IDC_BAND_BUTTON, "Band"}};
    for (const auto& [id, text] : plainButtons)
        MakeButton(id, text);
    // The ids come from different enums, and a braced list in a range-for needs one type, hence
    // the int() around each. The lambda takes id by value because the loop variable is gone when
    // the click comes.
    for (int id : {int(IDC_VFO_EQUAL), int(IDC_SET_RTX), int(IDC_STORE), int(IDC_STORE_RADIO), int(IDC_REVERSE),
                   int(IDC_DUP_SET)})
        connect(static_cast<CMyBtnST*>(Control(id)), &QPushButton::clicked, this,
                [this, id] { OnFrontPanelButton(id); });
    connect(static_cast<CMyBtnST*>(Control(IDC_SYNC)), &QPushButton::clicked, this, [this] { m_lifecycle.OnSync(); });
    connect(static_cast<CMyBtnST*>(Control(IDC_EXIT)), &QPushButton::clicked, this, [this] { m_lifecycle.OnExit(); });
    // Exit acts at once, whatever operation runs.
    SetActsAtOnce(Control(IDC_EXIT));
    connect(static_cast<CMyBtnST*>(Control(IDC_HELP)), &QPushButton::clicked, this, [] {
        if (theApp)
            theApp->HtmlHelp(100);
    });

    // The frequency display inside its frame, between the step buttons.
    m_frameFrequency = Make<QFrame>(IDC_FREQUENCY_FRAME);
    m_frameFrequency->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QGridLayout(m_frameFrequency);
    frameLayout->setSpacing(1);
    // "+" above the nine digits and "-" below, 100 MHz on the left. The
    // wheel is watched over the frame and everything in it.
    m_frameFrequency->installEventFilter(this);
    int column = 0;
    // Counts down so that the highest digit lands in column 0: with nine digits, digit 8 goes to
    // column 0 and digit 0 to column 8.
    for (int digit = kStepDigits - 1; digit >= 0; --digit, ++column) {
        const TuningStepButton& step = kTuningSteps[digit];
        const std::pair<int, const char*> buttons[] = {{step.upId, "+"}, {step.downId, "-"}};
        for (int i = 0; i < 2; ++i) {
            const int id = buttons[i].first;
            CMyBtnST* b = MakeButton(id, buttons[i].second);
            b->setMaximumWidth(28);
            // A filter sees just the events sent to its own object, so the frame's filter would
            // miss a wheel turn that a button accepts.
            b->installEventFilter(this);
            // Row 0 takes the "+" and row 2 the "-", which leaves row 1 free for the display.
            frameLayout->addWidget(b, 2 * i, column);
            connect(b, &QPushButton::clicked, this, [this, id] { OnStepButton(id); });
        }
    }
    m_editFrequency = Make<CNumEdit>(IDC_FREQUENCY, m_frameFrequency);
    m_editFrequency->setAlignment(Qt::AlignRight);
    m_editFrequency->installEventFilter(this);
    // After the loop column equals the number of digits, so the display spans all the step
    // buttons.
    frameLayout->addWidget(m_editFrequency, 1, 0, 1, column);
    // textChanged also fires when the program sets the text, textEdited just for the operator's
    // own typing. The two flags therefore differ: showing a new frequency can set
    // m_bFrequencyTyped but not m_bFrequencyEdited.
    connect(m_editFrequency, &QLineEdit::textChanged, this, [this] { m_state.m_bFrequencyTyped = 1; });
    connect(m_editFrequency, &QLineEdit::textEdited, this, [this] { m_bFrequencyEdited = true; });

    m_editOtherVfo = Make<CNumEdit>(IDC_OTHER_VFO);
    m_editOtherVfo->setReadOnly(true);
    m_editRangeFormat = Make<CNumEdit>(IDC_RANGE_FORMAT);
    m_editRangeFormat->hide();
    m_editOffset = Make<CNumEdit>(IDC_OFFSET);
    m_editOffset->setMaximumWidth(90);
    for (int id : {IDC_STATUS_LINE, IDC_OTHER_VFO_LINE, IDC_SMETER_TEXT, IDC_CLOCK_LOCAL, IDC_CLOCK_UTC}) {
        auto* e = Make<CGCColorEdit>(id);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (int id : {int(IDC_SQL_LAMP), int(IDC_STATION), int(IDC_LATENCY), int(IDC_STACK_LABEL), int(IDC_RANGE), int(IDC_LABEL_50)})
        Make<CColorStaticST>(id);
    static_cast<CColorStaticST*>(Control(IDC_SQL_LAMP))->setText(QStringLiteral("SQL"));
    static_cast<CColorStaticST*>(Control(IDC_STACK_LABEL))->setText(QStringLiteral("Stack"));
    for (int id : {IDC_LAMP_RX, IDC_LAMP_TX}) {
        auto* lamp = Make<QLabel>(id);
        lamp->setFixedSize(14, 5);
        lamp->setScaledContents(true);
    }

    // The S-meter bar takes the place of the template's static.
    m_meter = new CPeakMeterCtrl(this);
    // The bar is set up by Create rather than Make, so its id and its map entry are added by hand.
    // Without the entry Control would return null and ApplyView would skip the bar.
    m_meter->Create(0, QRect(0, 0, 180, 14), this, IDC_SMETER_BAR);
    SetControlId(m_meter, IDC_SMETER_BAR);
    m_controls[IDC_SMETER_BAR] = m_meter;
    m_meter->setMinimumSize(180, 14);

    m_sliderBand = Make<CZipSliderCtl>(IDC_SCALE_BAND);
    m_sliderBand->setOrientation(Qt::Horizontal);
    m_sliderGeneral = Make<CZipSliderCtl>(IDC_SCALE_GENERAL);
    m_sliderGeneral->setOrientation(Qt::Horizontal);
    m_pScaleSlider = m_sliderBand;

    m_tabCtrl = Make<CTabCtrlSSL>(IDC_TAB);
    m_tabCtrl->setMinimumHeight(200);

    // Menus of the Mode and Band buttons.
    m_menuMode = new QMenu(this);
    // The command id travels in the action's data, the label counts from 1: the third entry reads
    // MODO3 and carries ID_MODE_FIRST + 2.
    for (int cmd = ID_MODE_FIRST; cmd <= ID_MODE_LAST; ++cmd)
        m_menuMode->addAction(QStringLiteral("MODO%1").arg(cmd - ID_MODE_FIRST + 1))->setData(cmd);
    static_cast<CMyBtnST*>(Control(IDC_MODE))->SetMenu(m_menuMode);
    m_menuBand = new QMenu(this);
    for (int row = 0; row < kBandCount; ++row) {
        if (row == kGeneralBand)
            m_menuBand->addSeparator();
        // The id comes from the row and not from the menu position, so the separator does not
        // shift the ids after it.
        m_menuBand->addAction(QString::fromLatin1(kBandMenuItems[row]))->setData(ID_BAND_FIRST + row);
    }
    static_cast<CMyBtnST*>(Control(IDC_BAND_BUTTON))->SetMenu(m_menuBand);
    for (int id : {int(IDC_MODE), int(IDC_BAND_BUTTON)})
        connect(static_cast<CMyBtnST*>(Control(id)), &CButtonST::menuCommand, this, &CTalvoroDlg::OnMenuCommand);
    // The band-stacking registers 1 to 3.
    for (int n = 1; n <= kBandStackCount; ++n)
        connect(static_cast<CMyBtnST*>(Control(IDC_BAND_STACK_1 + n - 1)), &QPushButton::clicked, this,
                [this, n] { m_tuning.OnBandStack(n); });

    // Layout.
    auto* top = new QHBoxLayout;
    top->addWidget(Control(IDC_STATION), 1);
    top->addWidget(Control(IDC_LAMP_RX));
    top->addWidget(Control(IDC_LAMP_TX));
    top->addWidget(Control(IDC_LATENCY));
    top->addWidget(Control(IDC_CLOCK_LOCAL), 1);
    top->addWidget(Control(IDC_CLOCK_UTC), 1);

    auto* vfo = new QGridLayout;
    const int vfoIds[][3] = {{IDC_VFO_A, IDC_VFO_B, IDC_VFO_EQUAL},
                             {IDC_SPLIT, IDC_MODE, IDC_FILTER},
                             {IDC_BAND_BUTTON, IDC_SYNC, IDC_SET_RTX}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            vfo->addWidget(Control(vfoIds[r][c]), r, c);
    auto* stack = new QHBoxLayout;
    for (int id : {IDC_STACK_LABEL, IDC_BAND_STACK_1, IDC_BAND_STACK_2, IDC_BAND_STACK_3})
        stack->addWidget(Control(id));
    vfo->addLayout(stack, 3, 0, 1, 3);
    vfo->addWidget(Control(IDC_RANGE), 4, 0, 1, 3);

    auto* front = new QHBoxLayout;
    front->addWidget(m_frameFrequency, 1);
    front->addLayout(vfo);

    auto* lines = new QGridLayout;
    lines->addWidget(Control(IDC_STATUS_LINE), 0, 0, 1, 2);
    lines->addWidget(Control(IDC_OTHER_VFO_LINE), 1, 0);
    lines->addWidget(m_editOtherVfo, 1, 1);
    lines->addWidget(Control(IDC_SMETER_SWITCH), 2, 0);
    auto* meterRow = new QHBoxLayout;
    meterRow->addWidget(m_meter, 1);
    meterRow->addWidget(Control(IDC_SQL_LAMP));
    meterRow->addWidget(Control(IDC_SMETER_TEXT));
    lines->addLayout(meterRow, 2, 1);

    // The extension panel: the function switches of the G extensions.
    m_panelExtension = Make<QWidget>(IDC_EXTENSION_PANEL);
    // This layout belongs to the extension panel, so the widgets added to it become the panel's
    // children and are shown or hidden with it.
    auto* ext = new QGridLayout(m_panelExtension);
    ext->setContentsMargins(0, 0, 0, 0);
    const int extIds[] = {IDC_ATT,  IDC_PRE,  IDC_AGC,  IDC_NB,       IDC_TONE,      IDC_TSQL,
                          IDC_VOX,  IDC_BKIN, IDC_COMP, IDC_DUP_PLUS, IDC_DUP_MINUS, IDC_DUP_SET};
    // Four to a row: the twelve switches fill rows 0 to 2, for example DUP + at index 9 goes to
    // row 2, column 1. A thirteenth would land in row 3, column 0, on top of the offset field.
    for (int i = 0; i < static_cast<int>(std::size(extIds)); ++i)
        ext->addWidget(Control(extIds[i]), i / 4, i % 4);
    ext->addWidget(m_editOffset, 3, 0, 1, 2);
    ext->addWidget(Control(IDC_LABEL_50), 3, 2);

    auto* middle = new QHBoxLayout;
    middle->addLayout(lines, 1);
    middle->addWidget(m_panelExtension);

    auto* commands = new QHBoxLayout;
    for (int id : {int(IDC_STORE), int(IDC_STORE_RADIO), int(IDC_REVERSE), int(IDC_AUTO_UPDATE), int(IDC_POLLING),
                   int(IDC_HOOK_CLIPBOARD), int(IDC_MINI), int(IDC_HELP), int(IDC_EXIT)})
        commands->addWidget(Control(id));

    // The partial layouts have no parent until they are added here; the window's layout then owns
    // them and their widgets.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(front);
    layout->addLayout(middle);
    layout->addWidget(m_sliderBand);
    layout->addWidget(m_sliderGeneral);
    layout->addLayout(commands);
    // The tab pages have the only stretch factor in this column, so they take the spare height.
    layout->addWidget(m_tabCtrl, 1);
    ConnectLook();
}

// Showing the panel state ----------------------------------------------------------

void CTalvoroDlg::ShowNumber(CNumEdit* edit, const PanelNumber& number)
{
    // Nothing known yet: an empty field, not the field's own 0.
    if (number.empty) {
        edit->QLineEdit::clear();
        return;
    }
    // A text wins over the value. The qualified call goes straight to the base class, past
    // whatever CNumEdit does with a text of its own.
    if (number.HasText())
        edit->QLineEdit::setText(DecodeText(number.text));
    else
        edit->SetValue(static_cast<double>(number.value));
}

// The widget's type decides how the text is set. An id with no control matches neither cast, so
// the call does nothing.
void CTalvoroDlg::ShowText(int id, const std::string& text)
{
    // Setting an edit to the text it shows still re-lays it out and drops its selection.
    if (auto* e = qobject_cast<QLineEdit*>(Control(id))) {
        if (const QString shown = DecodeText(text); shown != e->text()) {
            e->setText(shown);
            e->setCursorPosition(0);   // a line too long for its box shows its start
        }
    } else if (auto* l = qobject_cast<QLabel*>(Control(id))) {
        l->setText(DecodeText(text));
    }
}

void CTalvoroDlg::ShowFrequency()
{
    ShowNumber(m_editFrequency, m_state.m_editFrequency);
    // The display now shows the state again and anything half typed is overwritten, so the mark of
    // the operator's edit goes too.
    m_bFrequencyEdited = false;
    DumpPanelSoon();
}

void CTalvoroDlg::ShowModeText()
{
    static_cast<CMyBtnST*>(Control(IDC_MODE))
        ->setText(m_state.m_strModeText.empty() ? QStringLiteral("Mode") : DecodeText(m_state.m_strModeText));
    DumpPanelSoon();
}

void CTalvoroDlg::ShowSMeterBar()
{
    // Readings outside the bar are held at its ends: 25 lights all 18 bands, -3 none.
    const int level = std::clamp(m_state.m_nSMeterBar, 0, kSMeterBands);
    m_meter->SetData(&level, 0, 1);
}

// The first change paints at once and opens a refresh period; changes within it are just noted.
// With changes at 0, 10 and 30 ms the lamps are painted at 0 and at 50 ms, the second time with
// the newest state.
void CTalvoroDlg::ShowLinkLamps()
{
    if (m_bLampRefresh) {
        m_bLampsPending = true;
        return;
    }
    PaintLinkLamps();
    StartLampRefresh();
}

void CTalvoroDlg::StartLampRefresh()
{
    m_bLampRefresh = true;
    // A change noted meanwhile is painted and opens another period; otherwise the timer stops
    // until the next change. With this as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(kLampRefreshMs, this, [this] {
        m_bLampRefresh = false;
        if (!m_bLampsPending)
            return;
        PaintLinkLamps();
        StartLampRefresh();
    });
}

void CTalvoroDlg::PaintLinkLamps()
{
    // Cleared before the early return below, so a change that was undone within the period does
    // not count as pending any more.
    m_bLampsPending = false;
    // Two images of the link indicators: a swap lights one lamp and darkens
    // the other; the toggle is already flipped here.
    const bool rxFirst = !m_state.m_bLampsBoth && m_state.m_nLampToggle != 0;
    const bool txFirst = !m_state.m_bLampsBoth && m_state.m_nLampToggle == 0;
    // Codes the picture as 1 for RX, 2 for TX and 0 when m_bLampsBoth gives both the second image.
    // A toggle of 1 gives 1, a toggle of 0 gives 2. m_nLampsShown starts at -1, which matches none
    // of these, so the first call paints.
    const int shown = (rxFirst ? 1 : 0) | (txFirst ? 2 : 0);
    if (shown == m_nLampsShown)
        return;
    m_nLampsShown = shown;
    const QPixmap& first = m_app.GetLinkBitmap(1);
    const QPixmap& second = m_app.GetLinkBitmap(0);
    static_cast<QLabel*>(Control(IDC_LAMP_RX))->setPixmap(rxFirst ? first : second);
    static_cast<QLabel*>(Control(IDC_LAMP_TX))->setPixmap(txFirst ? first : second);
}

void CTalvoroDlg::ShowCaption()
{
    setWindowTitle(DecodeText(m_state.m_strCaption));
}

void CTalvoroDlg::RefreshButton(PanelButton button)
{
    Button(button)->SetState(m_state.GetState(button));
}

// The id's general view is applied first, then the first table with a row for it shows its value
// and ends the search. Button ids come last, and an id found nowhere changes nothing. A new
// display needs just a row in the matching table.
void CTalvoroDlg::OnPanelChanged(int controlId)
{
    // What each control shows of the panel state.
    struct NumberView {
        int id;
        CNumEdit* CTalvoroDlg::*edit;
        PanelNumber CPanelState::*number;
    };
    static constexpr NumberView kNumbers[] = {
        {IDC_OTHER_VFO, &CTalvoroDlg::m_editOtherVfo, &CPanelState::m_editOtherVfo},
        {IDC_OFFSET, &CTalvoroDlg::m_editOffset, &CPanelState::m_editOffset},
    };
    static constexpr std::pair<int, std::string CPanelState::*> kTexts[] = {
        {IDC_STATUS_LINE, &CPanelState::m_strStatusLine}, {IDC_OTHER_VFO_LINE, &CPanelState::m_strOtherVfoLine},
        {IDC_SMETER_TEXT, &CPanelState::m_strSMeterText}, {IDC_LATENCY, &CPanelState::m_strLatency},
        {IDC_CLOCK_LOCAL, &CPanelState::m_strLocalClock}, {IDC_CLOCK_UTC, &CPanelState::m_strUtcClock},
        {IDC_RANGE, &CPanelState::m_strRange},
    };
    static constexpr std::pair<int, bool CPanelState::*> kEnables[] = {
        {IDC_EXIT, &CPanelState::m_bExitEnabled},
        {IDC_STORE_RADIO, &CPanelState::m_bStoreRadioEnabled},
    };
    // Both lamps share one method, and so do both scale sliders, because it redraws the pair. One
    // id of each pair is enough for RefreshAll.
    static constexpr std::pair<int, void (CTalvoroDlg::*)()> kShows[] = {
        {IDC_FREQUENCY, &CTalvoroDlg::ShowFrequency},   {IDC_MODE, &CTalvoroDlg::ShowModeText},
        {IDC_SMETER_BAR, &CTalvoroDlg::ShowSMeterBar},  {IDC_LAMP_RX, &CTalvoroDlg::ShowLinkLamps},
        {IDC_LAMP_TX, &CTalvoroDlg::ShowLinkLamps},     {IDC_CAPTION, &CTalvoroDlg::ShowCaption},
        {IDM_MODE_MENU, &CTalvoroDlg::ShowModeMenu},    {IDM_BAND_MENU, &CTalvoroDlg::ShowBandMenu},
        {IDC_SCALE_BAND, &CTalvoroDlg::ShowScaleSlider}, {IDC_SCALE_GENERAL, &CTalvoroDlg::ShowScaleSlider},
    };

    if (const auto it = m_state.Views().find(controlId); it != m_state.Views().end())
        ApplyView(controlId, it->second);
    for (const auto& [id, edit, number] : kNumbers)
        if (id == controlId)
            return ShowNumber(this->*edit, m_state.*number);
    for (const auto& [id, text] : kTexts)
        if (id == controlId)
            return ShowText(id, m_state.*text);
    // Comes after ApplyView on purpose: for Exit and Store R. the flag in the panel state
    // overrides the enabled value of the view.
    for (const auto& [id, enabled] : kEnables)
        if (id == controlId)
            return Control(id)->setEnabled(m_state.*enabled);
    for (const auto& [id, show] : kShows)
        if (id == controlId)
            return (this->*show)();
    for (int b = 0; b < kPanelButtonCount; ++b)
        if (PanelButtonId(static_cast<PanelButton>(b)) == controlId)
            RefreshButton(static_cast<PanelButton>(b));
}

// Visibility and enabling are set each time, but an empty caption or tip means "leave as it is",
// so a view cannot blank a text. Controls other than buttons and labels ignore the caption, and
// tips are skipped while m_pToolTip is null.
void CTalvoroDlg::ApplyView(int controlId, const ControlView& view)
{
    QWidget* w = Control(controlId);
    if (!w)
        return;
    w->setVisible(view.visible);
    w->setEnabled(view.enabled);
    if (!view.caption.empty()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(DecodeText(view.caption));
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(DecodeText(view.caption));
    }
    if (!view.toolTip.empty() && m_pToolTip)
        m_pToolTip->AddToolText(w, view.toolTip);
}

// Goes over the views first, for controls such as the plain buttons that have nothing else to
// show, then over the values. An id in both is applied twice, with the same result.
void CTalvoroDlg::RefreshAll()
{
    for (const auto& [id, view] : m_state.Views())
        ApplyView(id, view);
    for (int id : {IDC_FREQUENCY, IDC_OTHER_VFO, IDC_OFFSET, IDC_MODE, IDC_STATUS_LINE, IDC_OTHER_VFO_LINE,
                   IDC_SMETER_TEXT, IDC_SQL_LAMP, IDC_LATENCY, IDC_CLOCK_LOCAL, IDC_CLOCK_UTC, IDC_EXIT,
                   IDC_STORE_RADIO, IDC_LAMP_RX, IDC_CAPTION})
        OnPanelChanged(id);
    // A loop of its own because these ids come from different enums and need the casts.
    for (int id : {int(IDC_RANGE), int(IDM_MODE_MENU), int(IDM_BAND_MENU), int(IDC_SCALE_BAND)})
        OnPanelChanged(id);
    for (int b = 0; b < kPanelButtonCount; ++b)
        RefreshButton(static_cast<PanelButton>(b));
}
} // namespace talvoro
