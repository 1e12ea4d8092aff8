/*
 * Asks for a range of channels and the rules for merging the radio's memories with the memory
 * file, then runs the synchronization with those choices. RunSynchronization sets the path and the
 * import flag before DoModal, because OnInitDialog reads the flag to preset and lock controls. The
 * action and the PTT option are loaded from the settings; OnStart stores the action, while the PTT
 * box is stored at each click. OnStart lets CMemorySync refuse while the dialog is still open, and
 * reports the outcome only after the dialog has ended.
 */
#include "memories/ui/SincronizzaMem.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "memories/MemoryMessage.h"
#include "memories/MemoryRadio.h"
#include "memories/MemorySync.h"
#include "memories/RadioMemoryFile.h"
#include "memories/ui/MemoryRadioLink.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace talvoro {

namespace {

constexpr unsigned kStrFirstNotValid = 1228;
constexpr unsigned kStrLastNotValid = 1229;
constexpr unsigned kStrSaveFailed = 113;
constexpr unsigned kStrSyncStoppedNoAnswer = 9900;
constexpr unsigned kStrSyncOffLine = 9901;
constexpr unsigned kStrTransferRunning = 9902;
constexpr const char* kActionSection = "CurrentSet";
constexpr const char* kKeyAction = "SeEsisteMem";

} // namespace

// The tests run in order, so a last channel below the first is reported as a wrong first channel:
// 10 to 5 gives 1228. Message 1229 is left for a valid first channel with a last one above
// kRadioChannels.
unsigned CheckChannelRange(int first, int last)
{
    if (first < 1 || first > kRadioChannels || last < first)
        return kStrFirstNotValid;
    if (last > kRadioChannels)
        return kStrLastNotValid;
    return 0;
}

CSincronizzaMem::CSincronizzaMem(MemoryRadio& radio, QWidget* parent) : CMyFontDialog(IDD, parent), m_radio(radio)
{
    setWindowTitle(QStringLiteral("Talvoro - Memories Synchronization"));
    m_cbAction = new QComboBox;
    SetControlId(m_cbAction, 1291);
    m_chkDeleteFromRadio = new QCheckBox(QStringLiteral("If blank in database delete from RTX"));
    SetControlId(m_chkDeleteFromRadio, 1314);
    m_chkDeleteFromList = new QCheckBox(QStringLiteral("If blank in RTX delete from database"));
    SetControlId(m_chkDeleteFromList, 1315);
    m_chkUsePtt = new QCheckBox(QStringLiteral("Use the PTT to calculate the DUP"));
    SetControlId(m_chkUsePtt, 1189);
    auto* warning = new QLabel(
        QStringLiteral("ATTENTION: the RTX will TRANSMIT during the reading of each memory.CONNECT ALL ANTENNA"));
    SetControlId(warning, 1191);
    auto* start = MakeIdButton("Start", 1057);
    auto* abort = MakeIdButton("Abort", 2);

    // The widgets created above without a parent become children of the dialog through this
    // layout, and are deleted with it.
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Synchronize memories from  :")), 0, 0);
    layout->addWidget(m_range.First(), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("to :")), 0, 2);
    layout->addWidget(m_range.Last(), 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("If memory exist on RTX and on database execute:")), 1, 0, 1, 2);
    layout->addWidget(m_cbAction, 1, 2, 1, 2);
    layout->addWidget(m_chkDeleteFromRadio, 2, 0, 1, 4);
    layout->addWidget(m_chkDeleteFromList, 3, 0, 1, 4);
    layout->addWidget(m_chkUsePtt, 4, 0, 1, 4);
    layout->addWidget(warning, 5, 0, 1, 4);
    layout->addWidget(start, 6, 2);
    layout->addWidget(abort, 6, 3);

    connect(start, &QPushButton::clicked, this, &CSincronizzaMem::OnStart);
    connect(abort, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    // The two delete options exclude each other. Only switching on acts, so the toggled(false)
    // that the other box sends in turn ends the exchange.
    connect(m_chkDeleteFromRadio, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_chkDeleteFromList->setChecked(false);
    });
    connect(m_chkDeleteFromList, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_chkDeleteFromRadio->setChecked(false);
    });
    // Connected to clicked, not toggled: the setChecked in OnInitDialog must not write the setting
    // back.
    connect(m_chkUsePtt, &QCheckBox::clicked, this, [this](bool on) {
        if (CIni* ini = Ini())
            ini->WriteInt(kRmSection, kRmKeyUsePtt, on ? 1 : 0);
        m_bUsePtt = on;
    });
}

// May return null when neither m_pIni nor the application is set, so each caller tests the result.
CIni* CSincronizzaMem::Ini() const
{
    return m_pIni ? m_pIni : theApp ? &theApp->m_ini : nullptr;
}

const CLanguageTable* CSincronizzaMem::Table() const
{
    return m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
}

std::string CSincronizzaMem::Text(unsigned id) const
{
    return m_radio.Text(id);
}

void CSincronizzaMem::Message(unsigned id)
{
    if (theApp)
        MemoryMessageBox(theApp->GetPrompter(), theApp->m_languageTable, Text(id), MB_OK | MB_ICONSTOP);
}

bool CSincronizzaMem::OnInitDialog()
{
    if (const CLanguageTable* table = Table()) {
        TranslateDialog(this, *table);
        m_toolTip.Create(this, table);
        const std::pair<QWidget*, unsigned> tips[] = {
            {m_range.First(), 1225},       {m_range.Last(), 1226},          {m_cbAction, 1360},
            {m_chkDeleteFromRadio, 1361},  {m_chkDeleteFromList, 1425},     {m_chkUsePtt, 1251},
            {FindControl(this, 1057), 1366}, {FindControl(this, IDCANCEL), 1049}};
        for (const auto& [widget, id] : tips)
            m_toolTip.AddToolId(widget, id);
    }
    // The position in the list is the action passed to Synchronize, and kSyncOverwriteRadio is
    // used as an index below. The order of these texts must therefore match the action constants.
    for (unsigned id : {kStrSyncNothing, kStrSyncOverwriteList, kStrSyncOverwriteRadio})
        m_cbAction->addItem(DecodeText(Text(id)));
    CIni* ini = Ini();
    m_cbAction->setCurrentIndex(m_bAfterImport ? kSyncOverwriteRadio
                                               : ini ? ini->GetInt(kActionSection, kKeyAction, 0) : 0);
    const CPanelState& s = m_radio.State();
    // Without a PTT port or a PTT driven by the driver the duplex cannot be measured this way: the
    // box stays disabled and the stored setting is left alone.
    if (s.m_nPttPort != 0 || s.m_bDriverPtt)
        m_chkUsePtt->setChecked(ini && ini->GetInt(kRmSection, kRmKeyUsePtt, 0) != 0);
    else
        m_chkUsePtt->setEnabled(false);
    m_bUsePtt = m_chkUsePtt->isChecked();
    m_range.Load(ini, m_nFirst, m_nLast);
    // After an import the file is the master: blanks in it delete from the radio, and the action
    // is fixed to overwriting the radio. This comes last so that it overrides what was loaded
    // above.
    if (m_bAfterImport) {
        m_chkDeleteFromRadio->setChecked(true);
        m_chkDeleteFromList->setChecked(false);
        m_chkDeleteFromList->setEnabled(false);
        m_cbAction->setEnabled(false);
    }
    return true;
}

void CSincronizzaMem::OnStart()
{
    CIni* ini = Ini();
    // A non-zero result is the id of the message to show; the dialog stays open for a correction.
    if (const unsigned message = m_range.Take(ini, m_nFirst, m_nLast)) {
        Message(message);
        m_range.First()->setFocus();
        return;
    }
    m_bUsePtt = m_chkUsePtt->isChecked();
    const int action = m_cbAction->currentIndex();
    // The action forced by an import is not the user's choice and must not replace the stored one.
    if (!m_bAfterImport && ini)
        ini->WriteInt(kActionSection, kKeyAction, action);
    CMemorySync sync(m_radio, CMemoryRadioLink::Snapshots(), m_strFilePath);
    sync.m_nFirst = m_nFirst;
    sync.m_nLast = m_nLast;
    sync.m_bUsePtt = m_bUsePtt;
    sync.m_strCaption = EncodeText(windowTitle());
    // Asked before EndDialog, so that a refusal leaves the dialog and its entries on screen for
    // another try.
    if (const auto refusal = sync.Refusal()) {
        Message(*refusal == TransferEnd::Refused ? kStrSyncOffLine : kStrTransferRunning);
        return;
    }
    const bool deleteFromRadio = m_chkDeleteFromRadio->isChecked();
    const bool deleteFromList = m_chkDeleteFromList->isChecked();
    // The dialog leaves its modal run first: a modal window would block the
    // progress window's Abort and Esc and the main window's close.
    EndDialog(IDOK);
    const TransferEnd end = sync.Synchronize(action, deleteFromRadio, deleteFromList);
    if (!theApp)
        return;
    const CLanguageTable& language = theApp->m_languageTable;
    // The reports are independent, and one run can show several: channels refused, then the stop
    // for want of an answer, then the file error.
    TellRefusedChannels(theApp->GetPrompter(), language, sync.m_unwritten.refused);
    if (end == TransferEnd::NoAnswer) {
        // Channel 0 means that no particular channel is known, so the general text is used instead
        // of the one naming the channel.
        const int channel = sync.m_unwritten.unanswered;
        MemoryMessageBox(theApp->GetPrompter(), language,
                         channel != 0 ? ChannelMessage(language, kStrSyncUnansweredChannel, channel)
                                      : Text(kStrSyncStoppedNoAnswer),
                         MB_OK | MB_ICONSTOP);
    }
    if (!sync.m_strWriteError.empty())
        MemoryMessageBox(theApp->GetPrompter(), language, language.FormatString1(kStrSaveFailed, sync.m_strWriteError),
                         MB_OK | MB_ICONSTOP);
}

// True tells that Start was accepted, not that the transfer succeeded: OnStart ends the dialog
// with IDOK before it synchronizes, and reports failures itself.
bool RunSynchronization(QWidget* parent, MemoryRadio& radio, const std::string& path, bool afterImport)
{
    CSincronizzaMem dialog(radio, parent);
    dialog.m_strFilePath = path;
    dialog.m_bAfterImport = afterImport;
    return dialog.DoModal() == IDOK;
}

} // namespace talvoro
