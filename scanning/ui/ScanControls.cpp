/*
 * Builds the widgets the scan windows have in common and moves values between them and the records
 * that hold a scan range. MakeScanRangeFields leaves the mode list empty; once it is filled,
 * ShowRange and CollectRange carry a record into the fields and back. The grid functions count
 * data rows from 0 and keep grid row 0 for the heading. RunScanPresets writes the dialog's choice
 * into the page's fields only, so the page's settings take it over at their next CollectRange.
 */
#include "scanning/ui/ScanControls.h"

#include "controls/ButtonLook.h"
#include "controls/ColorRef.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "core/LanguageTable.h"
#include "controls/ui/NumEdit.h"
#include "link/CivFrame.h"
#include "panel/PanelState.h"
#include "panel/SplitPresets.h"
#include "platform/Text.h"
#include "platform/qt/TextCodec.h"
#include "scanning/RadioScan.h"
#include "scanning/ScanPresets.h"
#include "scanning/ScanSoftSettings.h"
#include "scanning/ScanSteps.h"
#include "scanning/ui/ScanPreset.h"

#include <QComboBox>

#include <vector>

namespace talvoro {

namespace {

constexpr int kCursor = 207;
constexpr COLORREF kListCellColour = ColorRgb(255, 255, 224);
constexpr int kFrequencyDigits = 9;

// The button has no parent yet; it gets one when the window puts it into a layout.
CButtonST* MakeScanButton(const char* text, int id, int in, int out, int align, bool check)
{
    auto* button = new CButtonST;
    SetControlId(button, id);
    button->setText(QString::fromUtf8(text));
    button->setCheckable(check);
    button->SetBitmapResources(in, 0, out);
    button->SetDrawBorder(false);
    button->SetBtnCursor(kCursor);
    button->SetAlign(align);
    return button;
}

} // namespace

CButtonST* MakeScanCheckButton(const char* text, int id)
{
    return MakeScanButton(text, id, 220, 219, ButtonLook::ST_ALIGN_HORIZ_RIGHT, true);
}

CButtonST* MakeScanPushButton(const char* text, int id)
{
    return MakeScanButton(text, id, 222, 221, ButtonLook::ST_ALIGN_VERT, false);
}

CNumEdit* MakeScanFrequencyEdit(int id)
{
    auto* edit = new CNumEdit;
    SetControlId(edit, id);
    edit->SetOptions(0, ',', '.', 0, kFrequencyDigits, false, false, false);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

ScanRangeFields MakeScanRangeFields()
{
    auto* mode = new QComboBox;
    SetControlId(mode, IDC_RANGE_MODE);
    auto* step = new QComboBox;
    SetControlId(step, IDC_RANGE_STEP);
    FillStepList(step);
    return {.start = MakeScanFrequencyEdit(IDC_RANGE_START),
            .end = MakeScanFrequencyEdit(IDC_RANGE_END),
            .step = step,
            .mode = mode,
            .filter = MakeScanCheckButton("Filter", IDC_RANGE_FILTER)};
}

// The body is visible in this file only, so each record type needs an explicit instantiation
// below; a type without one compiles in its caller but does not link.
template <class Range>
void CollectRange(const ScanRangeFields& fields, Range& range)
{
    range.start = static_cast<long long>(fields.start->GetValue());
    range.end = static_cast<long long>(fields.end->GetValue());
    range.mode = EncodeText(fields.mode->currentText());
    range.step = EncodeText(fields.step->currentText());
    range.narrow = fields.filter->isChecked();
}

template <class Settings>
void ShowRange(const ScanRangeFields& fields, const Settings& settings)
{
    fields.start->SetValue(double(settings.start));
    fields.end->SetValue(double(settings.end));
    SelectByPrefix(fields.mode, settings.mode);
    SelectByPrefix(fields.step, settings.step);
    fields.filter->setChecked(settings.narrow);
}

// The records the scan windows keep their range in.
template void CollectRange(const ScanRangeFields&, RadioScanSettings&);
template void CollectRange(const ScanRangeFields&, ScanSoftSettings&);
template void CollectRange(const ScanRangeFields&, ScanPresetEditor&);
// The presets' editor has no ShowRange: its dialog selects mode and step by their whole text, not
// by prefix.
template void ShowRange(const ScanRangeFields&, const RadioScanSettings&);
template void ShowRange(const ScanRangeFields&, const ScanSoftSettings&);

void FillStepList(QComboBox* list)
{
    // The entries keep the order of kScanSteps, because the software scan page hands the list
    // index to ScanStepHz and the presets dialog selects kDefaultScanStep by index.
    for (const ScanStep& step : kScanSteps)
        list->addItem(DecodeText(step.text));
}

void SelectByPrefix(QComboBox* list, const std::string& text)
{
    // The fallback is set before the search, so a text that no entry begins with leaves the first
    // entry selected. An empty list gets -1, and an empty text ends at the first entry either way.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    for (int i = 0; i < list->count(); ++i)
        if (StartsWithNoCase(EncodeText(list->itemText(i)), text)) {
            list->setCurrentIndex(i);
            return;
        }
}

int ModeCodeOf(const QComboBox* list)
{
    return CivModeCode(EncodeText(list->currentText()));
}

void FillModeList(QComboBox* list, const CPanelState& state, int& shownModel)
{
    // With the same model the list stays untouched, and so does the user's selection.
    if (shownModel == state.m_nModel)
        return;
    // The text is taken before clear(), which empties it.
    const QString shown = list->currentText();
    list->clear();
    for (const std::string& mode : state.m_arrModelModes)
        list->addItem(DecodeText(mode));
    // findText wants the exact text and returns -1 when the new model lacks the mode; max turns
    // that into 0, the first entry.
    list->setCurrentIndex(std::max(0, list->findText(shown)));
    shownModel = state.m_nModel;
}

void SetUpListGrid(CMyGridCtrl* grid, int columns, unsigned firstHeading, const CLanguageTable& language)
{
    grid->SetEditable(false);
    grid->GetDefaultCell(false, false)->SetBackColor(kListCellColour);
    grid->EnableDragAndDrop(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetHeaderSort(false);
    grid->SetColumnCount(columns);
    grid->SetFixedRowCount(1);
    // One row, the heading itself, is the empty list; ShowGridRows adds the data rows. Column c
    // takes string firstHeading + c, so with 650 the third column is headed by string 652.
    grid->SetRowCount(1);
    for (int c = 0; c < columns; ++c)
        grid->SetItemText(0, c, language.LoadTranslatedString(firstHeading + unsigned(c)));
}

void ShowGridRows(CMyGridCtrl* grid, const std::vector<std::vector<std::string>>& rows)
{
    // Three data rows make four grid rows, and data row 0 lands in grid row 1.
    grid->SetRowCount(int(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid->SetItemText(int(r) + 1, int(c), rows[r][c]);
    grid->AutoSize();
    grid->viewport()->update();
}

// The row is not checked here; the caller must pass one that the grid has.
void SelectGridRow(CMyGridCtrl* grid, int row)
{
    const int last = grid->GetColumnCount() - 1;
    grid->SetFocusCell(row + 1, 0);
    grid->SetSelectedRange(row + 1, 0, row + 1, last);
    grid->EnsureVisible(row + 1, 0);
    grid->viewport()->update();
}

void RunScanPresets(QWidget* owner, const CPanelState& state, CIni& ini, const CLanguageTable& language,
                    Prompter& prompter, const ScanRangeFields& fields)
{
    // Nothing is put between folder and file name, so the separator must be part of one of them.
    CScanPreset dialog(state.m_strDataFolder + kScanPresetFile, state.m_arrModelModes, state.m_nLowerLimit,
                       state.m_nUpperLimit, ini, language, prompter, owner);
    dialog.SetOwner(owner);
    if (dialog.DoModal() == 2)
        return;
    fields.start->SetValue(double(dialog.m_nChosenStart));
    fields.end->SetValue(double(dialog.m_nChosenEnd));
    for (auto [list, text] : {std::pair{fields.step, dialog.m_strChosenStep}, std::pair{fields.mode, dialog.m_strChosenMode}}) {
        std::vector<std::string> entries;
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(EncodeText(list->itemText(i)));
        // A negative index leaves the page's entry as it was, unlike SelectByPrefix, which falls
        // back to the first entry.
        const int index = FindPrefixNoCase(
            int(entries.size()), [&entries](int i) { return std::string_view(entries[std::size_t(i)]); }, text);
        if (index >= 0)
            list->setCurrentIndex(index);
    }
    // The choice of Filter is read from the dialog's own check button, so the dialog must still
    // exist here.
    fields.filter->setChecked(dialog.ChosenNarrow());
}

} // namespace talvoro
