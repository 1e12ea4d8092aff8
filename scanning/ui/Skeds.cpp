/*
 * Shows and edits the schedules on a main window page, with CSkedsModel holding the list and the
 * values of the editor. The buttons go through a fixed cycle: Collect copies the controls into the
 * model, the model does the work, and Refresh writes its state back to the controls. The model is
 * built on first need, by showing the page or by an operation, so the check for due schedules
 * works on a page that was not yet opened. CheckDueSkeds finds a due schedule and queues
 * RunDueCountdown, which shows the countdown window later. The recurrence and deletion dialogs
 * work directly on the model's list.
 */
#include "scanning/ui/Skeds.h"

#include "controls/ButtonLook.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MaskEdit.h"
#include "controls/ui/NumEdit.h"
#include "core/Operations.h"
#include "core/ui/DataTextEdit.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/WaitWithMessages.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"
#include "scanning/SkedsModel.h"
#include "scanning/ui/AttivaSkeds.h"
#include "scanning/ui/SkedRicorsivo.h"
#include "scanning/ui/SkedsCancella.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QApplication>
#include <QSignalBlocker>
#include <QAbstractTableModel>
#include <QAbstractItemView>
#include <QListView>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

namespace talvoro {

CSkeds* pSkeds = nullptr;

namespace {

// Tooltip string ids by control.
const ControlTip kTips[] = {
    {IDC_SKEDS_LIST, 1060},          {IDC_SKEDS_DELETE, 1065},     {IDC_SKEDS_NEW, 1172},
    {IDC_SKEDS_SAVE, 1064},          {IDC_SKEDS_DELETE_DATES, 1176}, {IDC_SKEDS_RECUR, 1334},
    {IDC_SKEDS_AUTO_DELETE, 1339},   {IDC_SKEDS_DESCRIPTION, 1066}, {IDC_SKEDS_TIME, 1126},
    {IDC_SKEDS_DATE, 1171},          {IDC_SKEDS_FREQ_A, 1043},     {IDC_SKEDS_MODE_A, 1040},
    {IDC_SKEDS_FILTER_A, 1038},      {IDC_SKEDS_FREQ_B, 1044},     {IDC_SKEDS_MODE_B, 1041},
    {IDC_SKEDS_FILTER_B, 1039},      {IDC_SKEDS_SPLIT, 1010},      {IDC_SKEDS_VFO_IN_USE, 1061},
    {IDC_SKEDS_RECORD, 1427},        {IDC_SKEDS_MINUTES, 1426},
};

// Columns of the list model: the visible list, the lines and the keys.
constexpr int kListColumn = 0;
constexpr int kLineColumn = 1;
// Also what SkedListModel::data returns for a column it has no case for.
constexpr int kKeyColumn = 2;
constexpr int kListColumns = 3;
// The visible list's width in characters: a key, " ~ " and a description. Its
// width is not measured from its texts, which would read every schedule.
constexpr int kListWidthChars = 40;
constexpr int kMaxFrequencyDigits = 10;
constexpr int kMaxMinutesDigits = 6;
// The date of a time edit's value.
const QDate kTimeEditDate(1899, 12, 30);

// Makes a two-state button: being checkable, it stands for a flag that Collect reads with
// isChecked and Refresh sets with setChecked.
CButtonST* MakePictureButton(const char* text, int id, int align)
{
    auto* b = new CButtonST;
    SetControlId(b, id);
    b->setText(QString::fromLatin1(text));
    b->setCheckable(true);
    b->SetBitmapResources(220, 0, 219);
    b->SetDrawBorder(false);
    b->SetBtnCursor(207);
    b->SetAlign(align);
    return b;
}

CNumEdit* MakeNumber(int id, int digits, char thousands)
{
    auto* e = new CNumEdit;
    SetControlId(e, id);
    e->SetOptions(0, ',', thousands, 0, digits, false, false, false);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The application's style, but a combo box's list drops down below it as a
// plain list. Shown as a popup over the box (as some styles show it), every
// entry's text would be measured each time the list opens.
class DropDownListStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style it is given, so it gets a new instance of the same
    // name; handing over the application's own style object would tie that to the life of this
    // combo box.
    DropDownListStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        return hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QComboBox* MakeList(int id)
{
    auto* c = new QComboBox;
    SetControlId(c, id);
    return c;
}

} // namespace

// The schedules as the three lists show them, read from the list when a row
// is shown: the page holds no copy of its texts.
class SkedListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Points the model at a list, or at none with null. The reset makes the attached combo boxes
    // drop their rows and current index, so the caller has to select a row again afterwards. The
    // list is not copied: it must live until the next Show.
    void Show(const SkedList* list)
    {
        beginResetModel();
        m_list = list;
        // The row count is fixed here and stays the same until the next Show, even if the list
        // changes meanwhile, because views may not see rows come or go without a notice.
        m_rows = list ? list->Count() : 0;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kListColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The list may have become shorter than m_rows since the last Show, so the row is checked
        // against the current count before At is called.
        if (!m_list || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_list->Count())
            return {};
        const SkedList::Entry e = m_list->At(index.row());
        switch (index.column()) {
        case kListColumn:
            return DecodeText(e.ListText());
        case kLineColumn:
            return DecodeText(e.line);
        default:
            return DecodeText(e.key);
        }
    }

private:
    const SkedList* m_list = nullptr;
    int m_rows = 0;
};

// Builds the controls and their connections without touching the model or the services, which
// OnInitDialog sets up later. Handlers that may run before that have to check for them.
CSkeds::CSkeds() : CMainTabPage(IDD)
{
    m_listModel = new SkedListModel(this);
    m_cbSkedList = MakeList(IDC_SKEDS_LIST);
    m_cbSkedList->setModel(m_listModel);
    m_cbSkedList->setModelColumn(kListColumn);
    m_cbSkedList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbSkedList->setMinimumContentsLength(kListWidthChars);
    // A widget does not take ownership of a style set on it, so the combo box is made the parent
    // of the style and deletes it.
    auto* style = new DropDownListStyle;
    style->setParent(m_cbSkedList);
    m_cbSkedList->setStyle(style);
    // With uniform sizes the view measures one entry and uses that for the rest, instead of
    // reading the text of each schedule.
    if (auto* view = qobject_cast<QListView*>(m_cbSkedList->view()))
        view->setUniformItemSizes(true);
    // The lists of lines and keys stay hidden and are in no layout, so they get the page as parent
    // by hand. They share the model of the visible list, hence one row number means the same
    // schedule in all three.
    m_cbSkedLines = MakeList(IDC_SKEDS_LINES);
    m_cbSkedLines->setParent(this);
    m_cbSkedLines->setModel(m_listModel);
    m_cbSkedLines->setModelColumn(kLineColumn);
    m_cbSkedLines->hide();
    m_cbSkedKeys = MakeList(IDC_SKEDS_KEYS);
    m_cbSkedKeys->setParent(this);
    m_cbSkedKeys->setModel(m_listModel);
    m_cbSkedKeys->setModelColumn(kKeyColumn);
    m_cbSkedKeys->hide();

    m_editDescription = new QLineEdit;
    SetControlId(m_editDescription, IDC_SKEDS_DESCRIPTION);
    // A refused character brings up a message once the language table and the prompter are there;
    // before that it is refused silently.
    LimitToDataText(m_editDescription, [this](const std::string& c) {
        if (m_pTable && m_pPrompter)
            m_pPrompter->messageBox(DataCharacterMessage(*m_pTable, c), MB_OK | MB_ICONEXCLAMATION, 0);
    });
    m_editTime = new CTimeEdit;
    SetControlId(m_editTime, IDC_SKEDS_TIME);
    m_date = new QDateEdit;
    SetControlId(m_date, IDC_SKEDS_DATE);
    m_date->setCalendarPopup(true);
    m_date->setTimeSpec(Qt::UTC);
    m_date->setMinimumDate(QDate(1970, 1, 1));
    m_date->setMaximumDate(QDate(9999, 12, 31));
    m_editFreqA = MakeNumber(IDC_SKEDS_FREQ_A, kMaxFrequencyDigits, '.');
    m_editFreqB = MakeNumber(IDC_SKEDS_FREQ_B, kMaxFrequencyDigits, '.');
    m_editMinutes = MakeNumber(IDC_SKEDS_MINUTES, kMaxMinutesDigits, 0);
    m_cbModeA = MakeList(IDC_SKEDS_MODE_A);
    m_cbModeB = MakeList(IDC_SKEDS_MODE_B);
    m_btnFilterA = MakePictureButton("Filter", IDC_SKEDS_FILTER_A, ButtonLook::ST_ALIGN_HORIZ_RIGHT);
    m_btnFilterB = MakePictureButton("Filter", IDC_SKEDS_FILTER_B, ButtonLook::ST_ALIGN_HORIZ_RIGHT);
    m_btnSplit = MakePictureButton("Split", IDC_SKEDS_SPLIT, ButtonLook::ST_ALIGN_VERT);
    m_cbVfo = MakeList(IDC_SKEDS_VFO_IN_USE);
    // The position of an entry is the stored value: 0 for VFO A, 1 for VFO B.
    m_cbVfo->addItems({QStringLiteral("VFO A"), QStringLiteral("VFO B")});
    m_cbRecord = MakeList(IDC_SKEDS_RECORD);
    // Stored by position as well: 0, 1 and 2 go into m_nRecord as they are, so a new entry belongs
    // at the end.
    m_cbRecord->addItems({QStringLiteral("No Record"), QStringLiteral("Record"), QStringLiteral("Record SQL")});
    m_chkAutoDelete = new QCheckBox(QStringLiteral("Delete old skeds on startup"));
    SetControlId(m_chkAutoDelete, IDC_SKEDS_AUTO_DELETE);

    auto* remove = MakeIdButton("Delete", IDC_SKEDS_DELETE);
    auto* newSked = MakeIdButton("New", IDC_SKEDS_NEW);
    auto* save = MakeIdButton("Save", IDC_SKEDS_SAVE);
    auto* deleteDates = MakeIdButton("Delete skeds", IDC_SKEDS_DELETE_DATES);
    auto* recur = MakeIdButton("Create recur sked", IDC_SKEDS_RECUR);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Skeds")), row, 0);
    grid->addWidget(m_cbSkedList, row++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Description")), row, 0);
    grid->addWidget(m_editDescription, row++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Time UTC")), row, 0);
    grid->addWidget(m_editTime, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date UTC")), row, 2);
    grid->addWidget(m_date, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("VFO-A")), row, 0);
    grid->addWidget(m_editFreqA, row, 1);
    grid->addWidget(m_cbModeA, row, 2);
    grid->addWidget(m_btnFilterA, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("VFO-B")), row, 0);
    grid->addWidget(m_editFreqB, row, 1);
    grid->addWidget(m_cbModeB, row, 2);
    grid->addWidget(m_btnFilterB, row++, 3);
    grid->addWidget(m_btnSplit, row, 1);
    grid->addWidget(m_cbVfo, row++, 2);
    grid->addWidget(m_cbRecord, row, 1);
    grid->addWidget(m_editMinutes, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("minutes (0 for no limits)")), row++, 3);
    grid->addWidget(m_chkAutoDelete, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {newSked, save, remove, deleteDates, recur})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addStretch();

    // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
    // selection made in Refresh does not start another operation.
    connect(m_cbSkedList, &QComboBox::activated, this,
            [this](int index) { Run([&] { m_model->OnListSelect(index); }); });
    // New and Save need the state of the radio panel, so they do nothing while there are no panel
    // commands. Delete works without them.
    connect(newSked, &QPushButton::clicked, this, [this] {
        if (PanelCommands* commands = Commands())
            Run([&] { m_model->OnNew(commands->State()); });
    });
    connect(save, &QPushButton::clicked, this, [this] {
        if (PanelCommands* commands = Commands())
            Run([&] { m_model->OnSave(commands->State()); });
    });
    connect(remove, &QPushButton::clicked, this, [this] { Run([&] { m_model->OnDelete(); }); });
    connect(deleteDates, &QPushButton::clicked, this, &CSkeds::OnDeleteSkeds);
    connect(recur, &QPushButton::clicked, this, &CSkeds::OnCreateRecurrence);
}

CSkeds::~CSkeds()
{
    // The model member, and with it the list, is destroyed before the base class deletes the child
    // widgets. Detaching the list first keeps the combo boxes from reading it after it is gone.
    m_listModel->Show(nullptr);
}

// Builds the model once; later calls return true at once. If the services or the panel commands
// are not available yet, it returns false with m_model still null, so the next call tries again.
bool CSkeds::OnInitDialog()
{
    if (m_model)
        return true;
    PanelCommands* commands = Commands();
    if (!TakeServices() || !commands)
        return false;
    TranslateWithTips(kTips);

    m_model = std::make_unique<CSkedsModel>(*m_pIni, *m_pTable, *m_pPrompter);
    // A clock set on the page replaces the model's own, and has to be in place before Init runs.
    if (m_now)
        m_model->m_now = m_now;
    // A recorder set from outside is kept; otherwise the page makes and owns one. Its lambda reads
    // the audio folder from the profile whenever it is called, so the folder is not fixed here.
    if (!m_pRecorder) {
        m_audioRecorder = std::make_unique<AudioSkedRecorder>(commands->Audio(), [] {
            return theApp ? theApp->m_profile.GetProfileString("AudioRecorder", "AudioFolder", "") : std::string();
        });
        m_pRecorder = m_audioRecorder.get();
    }
    m_model->m_pRecorder = m_pRecorder;
    // The file name has to be known before Init, and Refresh comes last because it shows what Init
    // has set up. From here on the controls hold valid values for Collect to read.
    m_model->SetFile(m_strFile);
    m_model->Init(commands->State());
    Refresh();
    return true;
}

bool CSkeds::EnsureModel()
{
    return m_model || OnInitDialog();
}

void CSkeds::showEvent(QShowEvent* event)
{
    CMainTabPage::showEvent(event);
    // On a later show the typed values are collected first, since the Refresh at the end would
    // otherwise overwrite them with the older ones in the model.
    if (!m_model) {
        OnInitDialog();
        return;
    }
    // The radio model may have changed since the page was last shown.
    Collect();
    FillModeLists();
    Refresh();
}

// Needs m_model to exist; showEvent has checked that. Without panel commands the mode lists stay
// as they were.
void CSkeds::FillModeLists()
{
    if (PanelCommands* commands = Commands())
        m_model->FillModeLists(commands->State());
}

// Without a model nothing was loaded or edited, so there is nothing to write.
void CSkeds::SaveSkeds()
{
    if (!m_model)
        return;
    Collect();
    m_model->SaveSkeds();
}

// Before the model exists the lines are read straight from the file, so asking for them does not
// build the page's model.
std::vector<std::string> CSkeds::RecordLines() const
{
    return m_model ? m_model->RecordLines() : ReadSkedRecordLines(m_strFile);
}

// Copies the controls into the model, which must exist. It doesn't check the values: an unreadable
// time becomes -1 for hour and minute, and a mode list without a selection gives -1.
void CSkeds::Collect()
{
    CSkedsModel& m = *m_model;
    // An unedited description keeps its bytes (a file may hold other encodings).
    m.m_strDescription = EncodeDataText(m_editDescription->text(), m.m_strDescription);
    const QDateTime time = m_editTime->GetTime();
    m.m_nHour = time.isValid() ? time.time().hour() : -1;
    m.m_nMinute = time.isValid() ? time.time().minute() : -1;
    // The date control keeps the time of day it was given.
    const std::time_t timeOfDay = ((m.m_tDate % kSkedSecondsPerDay) + kSkedSecondsPerDay) % kSkedSecondsPerDay;
    // Joins midnight of the chosen day with the old time of day. With m_tDate at 90000 (2 January
    // 1970, 01:00) the remainder is 3600; choosing 3 January gives 172800 + 3600 = 176400. The
    // second modulo is for negative times: -3600 becomes 82800, not a negative remainder.
    m.m_tDate = QDateTime(m_date->date(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() + timeOfDay;
    m.m_nFreqA = std::llround(m_editFreqA->GetValue());
    m.m_nModeA = m_cbModeA->currentIndex();
    m.m_bNarrowA = m_btnFilterA->isChecked();
    m.m_nFreqB = std::llround(m_editFreqB->GetValue());
    m.m_nModeB = m_cbModeB->currentIndex();
    m.m_bNarrowB = m_btnFilterB->isChecked();
    m.m_bSplit = m_btnSplit->isChecked();
    // Everything but the first entry counts as 1, including no selection (-1).
    m.m_nVfoInUse = m_cbVfo->currentIndex() == 0 ? 0 : 1;
    m.m_nRecord = m_cbRecord->currentIndex();
    m.m_nMinutes = static_cast<int>(std::llround(m_editMinutes->GetValue()));
    m.m_bAutoDeleteOld = m_chkAutoDelete->isChecked();
}

// Writes the model's state into the controls, rebuilding the lists just when their contents have
// changed. The model must exist.
void CSkeds::Refresh()
{
    const CSkedsModel& m = *m_model;
    const SkedList& list = m.m_list;
    {
        const QSignalBlocker blockList(m_cbSkedList);
        const QSignalBlocker blockLines(m_cbSkedLines);
        const QSignalBlocker blockKeys(m_cbSkedKeys);
        // Resetting the rows is costly for a long list, so it is done when the list's revision
        // differs from the one shown. m_bRowsShown forces the first fill, when no revision has
        // been shown yet.
        if (!m_bRowsShown || m_nShownRevision != list.Revision()) {
            m_listModel->Show(&list);
            m_nShownRevision = list.Revision();
            m_bRowsShown = true;
        }
        for (QComboBox* c : {m_cbSkedList, m_cbSkedLines, m_cbSkedKeys})
            c->setCurrentIndex(list.Selected());
        // The modes depend on the radio model, so they are refilled when that changes. Clearing
        // loses the selection, which is set again further down.
        if (m_nShownModel != m.m_nModelSeen) {
            for (QComboBox* c : {m_cbModeA, m_cbModeB}) {
                c->clear();
                for (const std::string& mode : m.m_modes)
                    c->addItem(DecodeText(mode));
            }
            m_nShownModel = m.m_nModelSeen;
        }
    }
    const QString description = DecodeText(m.m_strDescription);
    // setText moves the cursor to the end and clears the undo history, so an unchanged description
    // is left alone.
    if (m_editDescription->text() != description)
        m_editDescription->setText(description);
    // A time that Collect could not read is -1 here; the control then keeps what the user has
    // typed so far.
    if (m.m_nHour >= 0 && m.m_nMinute >= 0)
        m_editTime->SetTime(QDateTime(kTimeEditDate, QTime(m.m_nHour, m.m_nMinute), QTimeZone::utc()));
    m_date->setDate(QDateTime::fromSecsSinceEpoch(m.m_tDate, QTimeZone::utc()).date());
    m_editFreqA->SetValue(static_cast<double>(m.m_nFreqA));
    m_editFreqB->SetValue(static_cast<double>(m.m_nFreqB));
    m_cbModeA->setCurrentIndex(m.m_nModeA);
    m_cbModeB->setCurrentIndex(m.m_nModeB);
    m_btnFilterA->setChecked(m.m_bNarrowA);
    m_btnFilterB->setChecked(m.m_bNarrowB);
    m_btnSplit->setChecked(m.m_bSplit);
    m_cbVfo->setCurrentIndex(m.m_nVfoInUse);
    m_cbRecord->setCurrentIndex(m.m_nRecord);
    m_editMinutes->SetValue(m.m_nMinutes);
    m_chkAutoDelete->setChecked(m.m_bAutoDeleteOld);
    // Comes last, so that the control the model wants focused already shows its new value.
    FocusControl(m_model->TakeFocus());
}

// The frame for the button operations. The operations use m_model without checking it, so they
// must not run when EnsureModel fails.
void CSkeds::Run(const std::function<void()>& operation)
{
    if (!EnsureModel())
        return;
    Collect();
    operation();
    Refresh();
}

bool CSkeds::CheckDueSkeds(int utcMinute, const std::string& key)
{
    if (!EnsureModel())
        return false;
    // Busy from the moment a countdown is queued until its window is done, so the model knows
    // about one that has not appeared yet.
    const bool busy = m_pCountdown || m_bCountdownQueued;
    if (!m_model->FindDueSked(utcMinute, key, busy))
        return false;
    Refresh();
    // The countdown runs after the tick has returned, as an operation in its turn.
    m_bCountdownQueued = true;
    // The page may be destroyed while the operation waits in its queue, so the lambda holds a
    // QPointer, which turns null then, and checks it before the call.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<CSkeds>(this)] {
            Operations().Submit(COperations::Line::Own, [self] {
                if (self)
                    self->RunDueCountdown();
            });
        },
        Qt::QueuedConnection);
    return true;
}

void CSkeds::RunDueCountdown()
{
    // Cleared before the early return below; otherwise CheckDueSkeds would go on reporting a
    // countdown as queued that never ran.
    m_bCountdownQueued = false;
    PanelCommands* commands = Commands();
    // Nothing starts while the program is closing.
    if (!commands || g_bWaitAborted || commands->State().m_bClosing || commands->State().m_bExiting)
        return;
    CAttivaSkeds window(this);
    // The window lives on the stack, so the pointer is valid just during RunCountdown and is set
    // back to null before the window goes.
    m_pCountdown = &window;
    m_model->m_nCountdownStepMs = m_nCountdownStepMs;
    m_model->RunCountdown(window, *commands);
    m_pCountdown = nullptr;
    Refresh();
}

void CSkeds::OnCreateRecurrence()
{
    PanelCommands* commands = Commands();
    if (!commands || !EnsureModel())
        return;
    Collect();
    if (m_model->CheckEditorForRecurrence(commands->State())) {
        CSkedRicorsivo dialog(this, *m_pTable, *m_pPrompter);
        // Both are set before DoModal, as the dialog reads the start date when it opens and
        // Generate writes into the model's own list.
        dialog.m_series = m_model->EditorRecurrence();
        dialog.m_pList = &m_model->m_list;
        // The new entries are in the list but not yet saved at this point; IDOK is the 1 that
        // OnGenerate ends the dialog with.
        if (dialog.DoModal() == IDOK)
            m_model->SaveAndReload();
    }
    Refresh();
}

// With an empty list no dialog opens. Otherwise the editor's values are collected first, so the
// closing Refresh shows them again, also after a cancel.
void CSkeds::OnDeleteSkeds()
{
    if (!EnsureModel() || m_model->m_list.Count() == 0)
        return;
    Collect();
    CSkedsCancella dialog(this, *m_pTable, *m_pPrompter);
    dialog.SetLists(&m_model->m_list);
    if (m_now)
        dialog.m_now = m_now;
    // The editor keeps what it shows; the list chooses its first entry.
    if (dialog.DoModal() != IDCANCEL)
        m_model->OnSkedsDeleted();
    Refresh();
}

} // namespace talvoro
