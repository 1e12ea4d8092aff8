#pragma once
// The PC memory window's logic: the grid of the current group's memories
// (row 0 the headings, one memory per data row), the editor strip below it,
// and the operations on both: load and save of the group's file, sorting,
// selection, in-place edits, New, Save, Delete, applying a memory to the
// radio and storing the radio's state into the editor. The window copies its
// editor controls into m_editor before each operation and shows the result
// after; the grid is the window's own grid model.

#include "memories/MemoryRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvoro {

class CIni;
class CLanguageTable;
class GridGeometry;
class PanelCommands;
class SentFrames;
class Prompter;

// Controls of the window.
enum PcMemoryControl : int {
    IDC_MEM_GRID = 1166,
    IDC_MEM_DESCRIPTION = 1075,
    IDC_MEM_VFOA = 1076,
    IDC_MEM_MODEA = 1077,
    IDC_MEM_FILTERA = 1078,
    IDC_MEM_VFOB = 1056,
    IDC_MEM_MODEB = 1028,
    IDC_MEM_FILTERB = 1038,
    IDC_MEM_SPLIT = 1040,
    IDC_MEM_ACTIVE_VFO = 1029,
    IDC_MEM_DUP_PLUS = 1049,
    IDC_MEM_DUP_MINUS = 1051,
    IDC_MEM_OFFSET = 1009,
    IDC_MEM_ATT = 1030,
    IDC_MEM_PRE = 1034,
    IDC_MEM_AGC = 1035,
    IDC_MEM_NB = 1036,
    IDC_MEM_TONE = 1037,
    IDC_MEM_TSQL = 1538,
    IDC_MEM_VOX = 1539,
    IDC_MEM_BKIN = 1544,
    IDC_MEM_COMP = 1048,
    IDC_MEM_TONE_VALUE = 1080,
    IDC_MEM_NEW = 1041,
    IDC_MEM_SAVE = 1042,
    IDC_MEM_ACTIVE = 1043,
    IDC_MEM_ACTIVE_TRANSFER = 1044,
    IDC_MEM_READ = 1045,
    IDC_MEM_WRITE = 1046,
    IDC_MEM_DELETE = 1074,
    IDC_MEM_PRINT = 1139,
    IDC_MEM_EXPORT = 1143,
    IDC_MEM_IMPORT = 1144,
    IDC_MEM_WARNING = 1253,
};

// Messages of the window.
inline constexpr unsigned IDS_MEM_DELETE = 114;           inline constexpr unsigned IDS_MEM_STORE_DESCRIPTION = 121; // "Insert a description and press Save"
inline constexpr unsigned IDS_MEM_REPLACE = 125;          // "A memory with this description already exist, Replace ?"
inline constexpr unsigned IDS_MEM_BAD_OFFSET = 1203;      // "%1 KHz :  Not valid value for duplex function"
inline constexpr unsigned IDS_MEM_PRINT_TITLE = 1120;
inline constexpr unsigned IDS_MEM_PAGE = 1206;
// The largest duplex offset, kHz.
inline constexpr std::int64_t kMaxDuplexOffset = 9999;

// The editor strip: one memory as its controls hold it.
struct MemoryEditor {
    std::string description;     // as typed (bytes)
    std::int64_t vfoA = 0;       // Hz
    std::int64_t vfoB = 0;
    std::string modeA;           // the selected item of the mode list, "" for none
    std::string modeB;
    bool filterA = false;
    bool filterB = false;
    bool split = false;
    bool activeVfoB = false;     // the active-VFO list: item 0 "VFO A", item 1 "VFO B"
    bool dupPlus = false;
    bool dupMinus = false;
    std::int64_t offset = 0;     // kHz
    bool att = false;
    bool pre = false;
    bool agc = false;
    bool nb = false;
    bool tone = false;
    bool tsql = false;
    bool vox = false;
    bool bkin = false;
    bool comp = false;
    std::uint32_t toneValue = 0; // tenths of a hertz
};

class CPcMemories {
public:
    CPcMemories(GridGeometry& grid, CIni& ini, const CLanguageTable& language, Prompter& prompter);

    // The grid's columns, headings and settings; called once by the window.
    void SetupGrid();
    // The headings of the 20 columns (translated; 14 and 15 follow the model).
    std::vector<std::string> Headings() const;

    // The file of the current group.
    std::string m_strFilePath;
    // Loads the grid from m_strFilePath, then sorts and restores the position.
    void LoadMemories();
    // Writes the grid and the kept lines to m_strFilePath (replacing it
    // whole) and the position keys; false after a reported failure.
    bool SaveMemories();
    // The window caption for the current file.
    std::string Caption(const std::string& caption) const { return MemoryCaption(caption, m_strFilePath); }

    // The first data row whose description equals the text ignoring case; -1 when none.
    int FindRow(const std::string& description) const;
    // Sorts the data rows (stable) by the column; direction 1 ascending, 0 descending, -1 toggle.
    void SortGrid(int column, int direction);
    // The row's 20 cells, and the row set from them.
    MemoryRecord RowRecord(int row) const;
    void SetRowRecord(int row, const MemoryRecord& record);
    // The memories in grid order.
    std::vector<MemoryRecord> Records() const;
    void SetRecords(const std::vector<MemoryRecord>& records);
    // A memory read from a radio channel: it replaces the memory of its
    // description (ignoring case), else it is appended.
    void StoreReadMemory(const MemoryRecord& record);
    int DataRows() const;

    // CSV: the grid as the export's bytes (headings as shown); the import
    // merged into the grid (false when the file has no line), the current
    // cell kept inside the grid and the editor loaded from it.
    std::string ExportCsv(char fieldSep, char decimalSep) const;
    bool ImportCsv(const std::string& bytes, char fieldSep, char decimalSep);

    // Grid notifications.
    void OnGridClick(int row, int col);         // a heading click sorts
    void OnGridSelChanged(int row, int col);
    // The pick list a cell opens before its in-place edit (kPickNone: none),
    // with the cell's text remembered.
    int OnBeginLabelEdit(int row, int col);
    // The pick list's choice for the cell; the editor follows a changed text.
    void OnPickListChosen(int row, int col, const std::string& value);
    void OnEndLabelEdit(int row, int col, const std::string& text);

    // The editor's operations.
    void RowToEditor();
    // Stores the editor as a row; false when nothing was stored.
    bool EditorToRow(bool overwrite);
    // "Save" and "Delete": the file is written as soon as the grid changed,
    // so a memory stored or deleted stays so whatever ends the program.
    void OnSave();
    void ClearEditor();
    void DeleteMemory();
    void OnDescriptionKillFocus();
    void OnDupValueKillFocus();
    // Toggle rules: the toggle was switched to its new state in m_editor.
    void OnDupPlus();
    void OnDupMinus();
    void OnSplit();
    void OnAtt();
    void OnPre();

    // Sends the editor's memory to the radio; false when refused. With
    // setup, its frames go through it, each noted (a memory write follows).
    bool ApplyToRadio(PanelCommands& panel, SentFrames* setup = nullptr);
    // The radio's state into the editor (the main window's Store).
    void StoreRadioState(PanelCommands& panel);

    // The window adapts to the model and its extensions; true when the mode
    // lists or the headings changed.
    bool Activate(int model, bool extensions, const std::vector<std::string>& modelModes);

    // The print title for the main window's caption.
    std::string PrintTitle(const std::string& mainCaption) const;

    // Takes the control that the last operation put the focus on (0 none).
    int TakeFocus();
    // Told on (true) and off around the work under the wait cursor.
    std::function<void(bool)> m_waitCursor;
    // Set by the window around long work (a big group's load, save and
    // import): m_turn lets the program run now and then; m_offThread runs
    // work that touches neither the grid nor a setting on a thread of its own
    // and returns when it has ended. Unset: nothing, and the work runs here.
    std::function<void()> m_turn;
    std::function<void(const std::function<void()>&)> m_offThread;

    MemoryEditor m_editor;
    std::vector<std::string> m_modes;   // items of both mode lists
    int m_nRow = 1;
    int m_nCol = 0;
    std::string m_strRowKey;
    int m_nSortColumn = 0;
    int m_bSortAscending = 1;
    // The main window's frequency limits, for the checks of Save.
    int m_nLowerLimit = 30000;
    int m_nUpperLimit = 469999999;
    std::uint8_t m_bCapturePending = 0;
    std::uint8_t m_bReading = 0;
    std::uint8_t m_bLastExtensions = 0;
    int m_nLastModel = -1;
    std::uint8_t m_bActivated = 0;
    std::string m_strEditOldText;
    // The file exists but could not be read: it is never written over.
    std::string m_strUnreadable;
    // The lines of the file that are no memory, written back after them.
    std::vector<std::string> m_strayLines;

private:
    int Message(const std::string& text, unsigned flags) const;
    int MessageId(unsigned id, unsigned flags) const;
    bool IsDataCell(int row, int col) const;
    // Makes the row current at column m_nCol: focus, selection, scrolled into view.
    void ShowRow(int row);
    // The item of the mode list equal to the text ignoring case, "" for none.
    std::string ModeItem(const std::string& text) const;
    void WaitCursor(bool on) const;
    void Turn(int row) const;
    // Sets the row, the grid grown a slice of rows at a time.
    void FillRow(int row, const MemoryRecord& record);
    // Work on `bytes` bytes goes to m_offThread from a size where the
    // operator would feel it.
    void OffThread(std::size_t bytes, const std::function<void()>& work) const;

    GridGeometry& m_grid;
    CIni& m_ini;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    int m_nModel = -1;
    int m_nFocus = 0;
};

} // namespace talvoro
