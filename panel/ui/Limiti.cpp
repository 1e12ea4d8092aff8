/*
 * Shows the limits held by a CLimitiModel and carries the operator's actions to it. Each action
 * starts with Collect, which copies the edits into the model; then the model acts, and Refresh
 * writes its values, row, enabled state and focus back unless the dialog is closing. Whether Save
 * and Cancel close it is decided by the model's return value. The constructor makes the edits
 * first, because the layout and tooltips look them up by id. The model and language table are held
 * by reference and must outlive the window.
 */
#include "panel/ui/Limiti.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/LanguageTable.h"
#include "core/ui/TranslateDialog.h"
#include "panel/LimitiModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvoro {

namespace {

// The band list's entries, in band-plan order.
const char* const kBandEntries[] = {"160 mt 1.8MHz", "80 mt 3.5MHz", "40 mt 7MHz",  "30 mt 10MHz", "20 mt 14MHz",
                                    "17 mt 18MHz",   "15 mt 21MHz",  "12 mt 24MHz", "10 mt 28MHz", "6 mt 50MHz",
                                    "2 mt 144MHz",   "70 cm 430MHz", "General"};

// Tooltip string ids by control.
const std::pair<int, unsigned> kTips[] = {
    {IDC_LIMITI_GENERAL_LOWER, 1074}, {IDC_LIMITI_GENERAL_UPPER, 1075}, {IDC_LIMITI_BAND_LOWER, 1086},
    {IDC_LIMITI_BAND_UPPER, 1087},    {IDC_LIMITI_CW_LOWER, 1076},      {IDC_LIMITI_CW_UPPER, 1077},
    {IDC_LIMITI_RTTY_LOWER, 1084},    {IDC_LIMITI_RTTY_UPPER, 1085},    {IDC_LIMITI_LSB_LOWER, 1078},
    {IDC_LIMITI_LSB_UPPER, 1079},     {IDC_LIMITI_USB_LOWER, 1080},     {IDC_LIMITI_USB_UPPER, 1081},
    {IDC_LIMITI_FM_LOWER, 1082},      {IDC_LIMITI_FM_UPPER, 1083},
};

} // namespace

CLimiti::CLimiti(CLimitiModel& model, const CLanguageTable& language, QWidget* parent)
    : CMyFontDialog(IDD, parent)
    , m_model(model)
    , m_language(language)
{
    setWindowTitle(QStringLiteral("Talvoro - Band and mode limits"));
    // Makes one edit for each id in a single run. The layout code and Refresh use Edit(id) without
    // a null check, so the ids they name must lie in this run.
    for (int id = kLimitiFirstEdit; id < kLimitiFirstEdit + kLimitiEditCount; ++id) {
        auto* edit = new CNumEdit;
        SetControlId(edit, id);
        edit->SetOptions(0, ',', '.', 0, 9, false, false, false);
        edit->setAlignment(Qt::AlignRight);
        m_edits[id] = edit;
    }
    m_cbBand = new QComboBox;
    SetControlId(m_cbBand, IDC_LIMITI_BAND);
    // An entry's place in the list is its row number, which OnBandSelected gives to the model and
    // m_nCurrentRow selects: 160 mt is row 0 and General row 12.
    for (const char* entry : kBandEntries)
        m_cbBand->addItem(QString::fromUtf8(entry));

    auto* general = new QGroupBox(QStringLiteral("General coverage of RTX"));
    auto* generalRow = new QHBoxLayout(general);
    auto* readRtx = MakeIdButton("Read from RTX", IDC_LIMITI_READ_RTX);
    generalRow->addWidget(new QLabel(QStringLiteral("From")));
    generalRow->addWidget(Edit(IDC_LIMITI_GENERAL_LOWER));
    generalRow->addWidget(new QLabel(QStringLiteral("To")));
    generalRow->addWidget(Edit(IDC_LIMITI_GENERAL_UPPER));
    generalRow->addWidget(new QLabel(QStringLiteral("Hz")));
    generalRow->addWidget(readRtx);

    auto* bandRow = new QHBoxLayout;
    bandRow->addWidget(new QLabel(QStringLiteral("Band :")));
    bandRow->addWidget(m_cbBand);
    bandRow->addWidget(new QLabel(QStringLiteral("From")));
    bandRow->addWidget(Edit(IDC_LIMITI_BAND_LOWER));
    bandRow->addWidget(new QLabel(QStringLiteral("To")));
    bandRow->addWidget(Edit(IDC_LIMITI_BAND_UPPER));
    bandRow->addWidget(new QLabel(QStringLiteral("Hz")));

    auto* modes = new QGroupBox(QStringLiteral("Mode"));
    auto* grid = new QGridLayout(modes);
    grid->addWidget(new QLabel(QStringLiteral("Low limit Hz")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("High limit Hz")), 0, 2);
    // Only the lower id is listed, as the loop takes lower + 1 for the upper edit; the id of each
    // high limit must therefore directly follow that of its low limit.
    const std::pair<const char*, int> modeRows[] = {{"CW", IDC_LIMITI_CW_LOWER},
                                                    {"RTTY", IDC_LIMITI_RTTY_LOWER},
                                                    {"LSB", IDC_LIMITI_LSB_LOWER},
                                                    {"USB", IDC_LIMITI_USB_LOWER},
                                                    {"FM", IDC_LIMITI_FM_LOWER}};
    int row = 1;
    for (const auto& [name, lower] : modeRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(name)), row, 0);
        grid->addWidget(Edit(lower), row, 1);
        grid->addWidget(Edit(lower + 1), row, 2);
        ++row;
    }

    auto* save = MakeIdButton("Save", 1);
    auto* restore = MakeIdButton("Restore default", 3);
    auto* cancel = MakeIdButton("Cancel", 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addLayout(bandRow);
    layout->addWidget(modes);
    layout->addLayout(buttons);

    // activated fires on the operator's choice and not on setCurrentIndex, so Refresh does not
    // lead back into OnBandSelected.
    connect(m_cbBand, &QComboBox::activated, this, &CLimiti::OnBandSelected);
    connect(readRtx, &QPushButton::clicked, this, &CLimiti::OnReadFromRtx);
    connect(save, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(restore, &QPushButton::clicked, this, &CLimiti::OnRestoreDefault);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    m_toolTip.Create(this, &m_language);
    for (const auto& [id, text] : kTips)
        m_toolTip.AddToolId(Edit(id), text);
    m_toolTip.AddToolId(save, 1088);
    m_toolTip.AddToolId(restore, 1090);
    m_toolTip.AddToolId(cancel, 1089);
}

CNumEdit* CLimiti::Edit(int id) const
{
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

bool CLimiti::OnInitDialog()
{
    TranslateDialog(this, m_language);
    // The model has to set up its state before Refresh can show it.
    m_model.OnInitDialog();
    Refresh();
    return true;
}

// Copies all edits, disabled ones included. The cast drops a fraction: 7000000.9 becomes 7000000.
void CLimiti::Collect()
{
    for (const auto& [id, edit] : m_edits)
        m_model.SetEdit(id, static_cast<std::int64_t>(edit->GetValue()));
}

void CLimiti::Refresh()
{
    for (const auto& [id, edit] : m_edits)
        edit->SetValue(static_cast<double>(m_model.GetEdit(id)));
    {
        // Holds back the list's signals while the row is set, as this is not a choice by the
        // operator. The inner braces end the hold right after.
        const QSignalBlocker block(m_cbBand);
        m_cbBand->setCurrentIndex(m_model.m_nCurrentRow);
    }
    Edit(IDC_LIMITI_BAND_LOWER)->setEnabled(m_model.BandEditsEnabled());
    Edit(IDC_LIMITI_BAND_UPPER)->setEnabled(m_model.BandEditsEnabled());
    // The model names the field to focus; an id that belongs to no edit leaves the focus where it
    // is.
    if (CNumEdit* edit = Edit(m_model.TakeFocus()))
        edit->setFocus();
}

// Collect must come before the model changes row, or the numbers typed for the row being left
// would be overwritten by Refresh without the model having seen them.
void CLimiti::OnBandSelected(int index)
{
    Collect();
    m_model.OnBandSelected(index);
    Refresh();
}

void CLimiti::OnRestoreDefault()
{
    Collect();
    m_model.OnRestoreDefault();
    Refresh();
}

void CLimiti::OnReadFromRtx()
{
    Collect();
    m_model.OnReadFromRtx();
    Refresh();
}

// When the model refuses, the dialog stays open and Refresh shows the state and focus the model
// asks for.
void CLimiti::OnOK()
{
    Collect();
    if (m_model.OnOK())
        CMyFontDialog::OnOK();
    else
        Refresh();
}

// Cancel collects too, so the model decides with the numbers now in the fields, and it can keep
// the dialog open by returning false.
void CLimiti::OnCancel()
{
    Collect();
    if (m_model.OnCancel())
        CMyFontDialog::OnCancel();
    else
        Refresh();
}

} // namespace talvoro
