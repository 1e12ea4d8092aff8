/*
 * Builds the settings page with one group box per logbook service and hands what the user does
 * there to a COnAirModel. The constructor creates and wires the controls before a model exists, so
 * each handler looks the model up when it runs and does nothing while there is none. OnInitDialog
 * makes the model once theApp is there and copies its settings into the controls. The model works
 * on the page through the OnAirView functions, which find their controls by id. StartTimer makes
 * sure of the model first, and from then on each tick goes to it.
 */
#include "integration/ui/OnAir.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/HyperLink.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/qt/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace talvoro {

namespace {

constexpr const char* kClusterPage = "https://www.hrdlog.net/DxCluster.aspx";
constexpr int kUnderlineAlways = 1;
// The status line's separator cannot be typed into its fields.
class NoSeparatorValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit refuse the change outright, typed or pasted; an Intermediate
        // result would let the character into the field.
        return input.contains(QLatin1Char(';')) ? Invalid : Acceptable;
    }
};

} // namespace

COnAir* pOnAir = nullptr;

// The widgets are children of the page, so Qt deletes them with it. The check boxes and edits must
// all be made in the loop below before the signals are connected, because those connections take
// them from m_checks by id.
COnAir::COnAir()
    : CTabPageSSL(IDD),
      m_comboHrdRefresh(new QComboBox(this)),
      m_comboRavikRefresh(new QComboBox(this)),
      m_linkCluster(new CHyperLink(this)),
      m_btnHrdSend(new QPushButton(QStringLiteral("Send Now"), this)),
      m_btnRavikSend(new QPushButton(QStringLiteral("Send Now"), this))
{
    // Entering the box in m_checks is what makes it reachable for GetCheck, SetCheck and
    // ShowSettings. An id that was never made here would give a null pointer through the map's
    // operator[].
    const auto makeCheck = [this](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        SetControlId(box, id);
        m_checks[id] = box;
        return box;
    };
    const auto makeEdit = [this](int id, bool password) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id);
        edit->setValidator(new NoSeparatorValidator(edit));
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        m_edits[id] = edit;
        // editingFinished comes on Enter and on loss of focus, so the model hears of a finished
        // entry and not of each key. The id is captured by value, as the handler outlives this
        // call.
        connect(edit, &QLineEdit::editingFinished, this, [this, id] {
            if (m_pModel)
                m_pModel->OnKillFocus(id);
        });
        return edit;
    };
    // One row of this table describes one service, so both boxes are built by the same loop. The
    // refresh texts are held by reference and not copied; the table itself lives only during
    // construction.
    struct Group {
        const char* title;
        int enableId;
        const char* enableText;
        int edits[4];
        const char* codeLabel;
        QComboBox* refresh;
        int refreshId;
        const std::vector<std::string>& items;
        QPushButton* send;
        int sendId;
    };
    const Group groups[] = {
        {"HrdLog", IDC_ONAIR_HRD_ENABLE, "Enable OnAir",
         {IDC_ONAIR_HRD_CALL, IDC_ONAIR_HRD_CODE, IDC_ONAIR_HRD_RADIO, IDC_ONAIR_HRD_MODE}, "Code:",
         m_comboHrdRefresh, IDC_ONAIR_HRD_REFRESH, kHrdRefreshItems, m_btnHrdSend, IDC_ONAIR_HRD_SEND},
        {"RavikLog", IDC_ONAIR_RAVIK_ENABLE, "Enable ",
         {IDC_ONAIR_RAVIK_CALL, IDC_ONAIR_RAVIK_CODE, IDC_ONAIR_RAVIK_RADIO, IDC_ONAIR_RAVIK_MODE}, "Password:",
         m_comboRavikRefresh, IDC_ONAIR_RAVIK_REFRESH, kRavikRefreshItems, m_btnRavikSend, IDC_ONAIR_RAVIK_SEND},
    };
    auto* layout = new QHBoxLayout(this);
    for (const Group& g : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(g.title), this);
        auto* grid = new QGridLayout(box);
        int row = 0;
        grid->addWidget(makeCheck(g.enableId, g.enableText), row, 0, 1, 2);
        // The cat switch exists for the first service only, so its id is made once and sits in the
        // third column beside the enable box.
        if (g.enableId == IDC_ONAIR_HRD_ENABLE)
            grid->addWidget(makeCheck(IDC_ONAIR_CAT_ENABLE, "Enable Cat"), row, 2);
        const char* labels[] = {"Callsign:", g.codeLabel, "Radio:", "Mode:"};
        // Row 0 holds the check boxes, the four edits take rows 1 to 4, the refresh choice row 5
        // and the send button row 6. Index 1 is the code or password, the one field that is
        // masked.
        for (int i = 0; i < 4; ++i) {
            ++row;
            grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), box), row, 0);
            grid->addWidget(makeEdit(g.edits[i], i == 1), row, 1, 1, 2);
        }
        ++row;
        SetControlId(g.refresh, g.refreshId);
        for (const auto& item : g.items)
            g.refresh->addItem(QString::fromStdString(item));
        grid->addWidget(new QLabel(QStringLiteral("Refresh:"), box), row, 0);
        grid->addWidget(g.refresh, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("S"), box), row, 2);
        ++row;
        SetControlId(g.send, g.sendId);
        g.send->setAutoDefault(false);
        // The link takes the free first column of the send row, which stays empty in the other
        // box.
        if (g.enableId == IDC_ONAIR_HRD_ENABLE) {
            SetControlId(m_linkCluster, IDC_ONAIR_HRD_LINK);
            m_linkCluster->setText(QStringLiteral("DX Cluster"));
            grid->addWidget(m_linkCluster, row, 0);
        }
        grid->addWidget(g.send, row, 1, 1, 2);
        layout->addWidget(box);
    }

    // The model is fetched at the time of the signal. Capturing the pointer itself here would fix
    // it at null, since m_pModel is first filled in OnInitDialog.
    const auto model = [this] { return m_pModel.get(); };
    // clicked is sent for the user's clicks and not for setChecked, so SetCheck and ShowSettings
    // can change a box without calling the model back. With toggled they would.
    connect(m_checks[IDC_ONAIR_HRD_ENABLE], &QCheckBox::clicked, this, [model] { if (model()) model()->OnHrdEnable(); });
    connect(m_checks[IDC_ONAIR_RAVIK_ENABLE], &QCheckBox::clicked, this,
            [model] { if (model()) model()->OnRavikEnable(); });
    connect(m_checks[IDC_ONAIR_CAT_ENABLE], &QCheckBox::clicked, this, [model] { if (model()) model()->OnCatEnable(); });
    connect(m_btnHrdSend, &QPushButton::clicked, this, [model] { if (model()) model()->OnHrdSendNow(); });
    connect(m_btnRavikSend, &QPushButton::clicked, this, [model] { if (model()) model()->OnRavikSendNow(); });
    // activated likewise reports the user's choice only; setCurrentIndex in ShowSettings does not
    // raise it.
    connect(m_comboHrdRefresh, &QComboBox::activated, this,
            [model](int index) { if (model()) model()->OnSelChangeRefresh(IDC_ONAIR_HRD_REFRESH, index); });
    connect(m_comboRavikRefresh, &QComboBox::activated, this,
            [model](int index) { if (model()) model()->OnSelChangeRefresh(IDC_ONAIR_RAVIK_REFRESH, index); });
    // Only the interval is set here. The timer stays idle until StartTimer, so building the page
    // has no effect outside it.
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, [model] { if (model()) model()->OnTimer(); });
}

// The timer stops first so that no tick can follow the shutdown. Shutdown runs in the destructor's
// body, while the controls and this class's OnAirView functions can still be used by the model.
COnAir::~COnAir()
{
    m_timer.stop();
    if (m_pModel)
        m_pModel->Shutdown();
}

// The model's existence is the mark that the page is ready. If theApp was not there yet, none was
// made and a later call tries again.
void COnAir::Initialise()
{
    if (!m_pModel)
        OnInitDialog();
}

bool COnAir::OnInitDialog()
{
    if (!theApp || m_pModel)
        return true;
    const CLanguageTable& language = theApp->m_languageTable;
    TranslateDialog(this, language);
    m_linkCluster->SetURL(QString::fromLatin1(kClusterPage));
    m_linkCluster->SetUnderline(kUnderlineAlways);
    m_toolTip.Create(this, &language);
    const std::pair<int, unsigned> tips[] = {
        {IDC_ONAIR_HRD_ENABLE, 1544}, {IDC_ONAIR_RAVIK_ENABLE, 1544}, {IDC_ONAIR_HRD_CALL, 1545},
        {IDC_ONAIR_RAVIK_CALL, 1545}, {IDC_ONAIR_HRD_CODE, 1546},     {IDC_ONAIR_CAT_ENABLE, 1556},
        {IDC_ONAIR_RAVIK_CODE, 1547}, {IDC_ONAIR_HRD_RADIO, 1548},    {IDC_ONAIR_RAVIK_RADIO, 1548},
        {IDC_ONAIR_HRD_MODE, 1549},   {IDC_ONAIR_RAVIK_MODE, 1549},   {IDC_ONAIR_HRD_REFRESH, 1550},
        {IDC_ONAIR_RAVIK_REFRESH, 1550}, {IDC_ONAIR_HRD_SEND, 1551},  {IDC_ONAIR_RAVIK_SEND, 1551},
        {IDC_ONAIR_HRD_LINK, 1558}};
    // An id without a control on the page is passed over, so the table may name more than is
    // there.
    for (const auto& [id, text] : tips)
        if (QWidget* w = FindControl(this, id))
            m_toolTip.AddToolId(w, text);
    // The source is copied into the model's argument, so m_radioSource has to be set before the
    // page is initialised; a later change is not seen. Without one, the status gets a default
    // OnAirRadio with only the data folder filled in.
    auto source = m_radioSource ? m_radioSource : [] {
        OnAirRadio radio;
        radio.dataFolder = theApp ? theApp->m_strAppFolder : std::string();
        return radio;
    };
    // m_pModel is set before the model's own Initialise runs, so a call back into the page from
    // there already finds it. ShowSettings comes last because it shows what the model holds by
    // then.
    m_pModel = std::make_unique<COnAirModel>(theApp->m_ini, language, *this, source);
    m_pModel->Initialise();
    ShowSettings();
    return true;
}

// Without theApp there is still no model after Initialise, and the timer stays off. The isActive
// test keeps a repeated call from restarting the interval and so putting off the next tick.
void COnAir::StartTimer()
{
    Initialise();
    if (m_pModel && !m_timer.isActive())
        m_timer.start();
}

// Needs a model: m_pModel is used without a test. The model must also know each id in m_edits,
// since the result of EditValue is dereferenced directly.
void COnAir::ShowSettings()
{
    const COnAirModel& m = *m_pModel;
    m_checks[IDC_ONAIR_HRD_ENABLE]->setChecked(m.m_bHrdLog);
    m_checks[IDC_ONAIR_CAT_ENABLE]->setChecked(m.m_bHrdLogCat);
    m_checks[IDC_ONAIR_RAVIK_ENABLE]->setChecked(m.m_bRavikLog);
    for (const auto& [id, edit] : m_edits)
        edit->setText(DecodeText(*m.EditValue(id)));
    // A stored position outside the list selects nothing.
    m_comboHrdRefresh->setCurrentIndex(COnAirModel::RefreshSeconds(IDC_ONAIR_HRD_REFRESH, m.m_nHrdRefreshIndex) > 0
                                           ? m.m_nHrdRefreshIndex
                                           : -1);
    m_comboRavikRefresh->setCurrentIndex(
        COnAirModel::RefreshSeconds(IDC_ONAIR_RAVIK_REFRESH, m.m_nRavikRefreshIndex) > 0 ? m.m_nRavikRefreshIndex
                                                                                         : -1);
}

// Uses find, as operator[] would add an empty entry for an unknown id. Such an id gives null.
QLineEdit* COnAir::Edit(int id) const
{
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

// The model's stored bytes for the field go to EncodeText along with the text on the screen;
// without a model or a stored value the text is encoded alone. An unknown id gives an empty
// string, just as an empty field does.
std::string COnAir::EditText(int id) const
{
    QLineEdit* edit = Edit(id);
    if (!edit)
        return {};
    const std::string* original = m_pModel ? m_pModel->EditValue(id) : nullptr;
    return original ? EncodeText(edit->text(), *original) : EncodeText(edit->text());
}

bool COnAir::GetCheck(int id) const
{
    const auto it = m_checks.find(id);
    return it != m_checks.end() && it->second->isChecked();
}

void COnAir::SetCheck(int id, bool checked)
{
    if (const auto it = m_checks.find(id); it != m_checks.end())
        it->second->setChecked(checked);
}

// Searches the page by control id and not through the maps, so combo boxes and buttons can take
// the focus too.
void COnAir::FocusControl(int id)
{
    if (QWidget* w = FindControl(this, id))
        w->setFocus();
}

} // namespace talvoro
