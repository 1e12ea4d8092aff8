#pragma once
// The radio memory window's logic: the 99-channel list in grid order, the
// current row and channel, the one-channel editor, memory mode and the
// channel operations that talk to the radio (choice, write, clear, recall,
// storing the radio's state into the editor), with their state broadcasts.
// The window shows it and asks the questions; it decides nothing.

#include "memories/RadioMemoryFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class MemoryRadio;
class SentFrames;

// The editor's values as its controls hold them.
struct RadioMemoryEditor {
    std::string description;
    std::int64_t vfoA = 0;          // Hz
    std::int64_t vfoB = 0;
    int modeA = -1;                 // position in the mode list; -1 none
    int modeB = -1;
    bool filterA = false;
    bool filterB = false;
    bool split = false;
    bool dupPlus = false;
    bool dupMinus = false;
    bool tone = false;              // NR on the model without tone
    bool tsql = false;              // ANF on the model without tone
    std::uint32_t toneTenths = 0;   // tone value, tenths of Hz
    int channelIndex = -1;          // channel list position (channel - 1); -1 none
    bool operator==(const RadioMemoryEditor&) const = default;
};

// The first entry that begins with the text (case ignored), searched from the
// entry after start to the end and then from the first: a combo box's
// find-string. -1 when none does, and for an empty text.
int FindListEntry(const std::vector<std::string>& entries, std::string_view text, int start = 0);

// The pick list (PickListKind) offered before a cell of the column is edited;
// 0 for none.
int RadioMemoryPickList(int column);

// What a Save did.
enum class RadioWrite {
    NoDescription,   // empty description: nothing
    OutOfLimits,     // frequencies outside the limits: nothing, no message
    NotSaved,        // the row changed, but the file could not be written: the radio not touched
    RowOnly,         // the row and the file written (memory mode off, off line, or the radio busy with a transfer)
    RowAndRadio,     // the row, the file and the radio's channel written
    RadioRefused,    // the row and the file written; the radio refused a setting: its channel as it was
    RadioUnanswered, // the row and the file written; a setting went unanswered: the channel not written
};

class RadioMemories {
public:
    explicit RadioMemories(MemoryRadio& radio);

    // The grid's rows 1 to 99; row r is Rows()[r - 1].
    RadioMemoryList m_list;
    // What the last load found of the file (set aside when not in the format).
    DataFileCheck m_fileCheck;
    int m_nRow = 1;
    int m_nCol = 0;
    std::string m_strRowChannel;
    int m_nChannel = 0;
    int m_nSortColumn = 0;
    int m_bSortAscending = 1;
    bool m_bCapturePending = false;
    bool m_bMemoryMode = true;
    // The Memory Mode button's lit icon: 301, or 303 in the blink's other phase.
    int m_nMemoryModeIcon = 301;
    RadioMemoryEditor m_editor;
    // The mode lists' entries: the model's modes.
    std::vector<std::string> m_modeNames;
    // Whether the window is the active one (only then is a channel chosen in the radio).
    std::function<bool()> m_isActive = [] { return false; };
    // Writes the list to the radio memory file at once (false: not written,
    // and said). A Save and a Delete write the file before the radio, and
    // touch the radio only once the file holds the change.
    std::function<bool()> m_saveFile = [] { return true; };

    static constexpr int kIconLit = 301;
    static constexpr int kIconBlink = 303;
    static constexpr int kIconUnlit = 302;

    RadioMemoryRow& Row(int gridRow) { return m_list.Rows()[std::size_t(gridRow - 1)]; }
    bool IsDataRow(int gridRow) const { return gridRow >= 1 && gridRow <= kRadioChannels; }
    // The grid row of the channel, or -1.
    int FindRowOfChannel(int channel) const;
    // The editor's channel: list position plus 1 (0 when none is chosen).
    int EditorChannel() const { return m_editor.channelIndex + 1; }

    // Loads the file's lines into their channels' rows (cells emptied first);
    // then the position and sort given are applied. Missing or unreadable:
    // nothing changes.
    RadioMemoryLoad LoadMemories(const std::string& path, int row, int column, int sortColumn, int sortAscending);
    bool SaveMemories(const std::string& path, std::string* errorText = nullptr) const;

    // Sorts by the column (direction 1 ascending, 0 descending, -1 the
    // opposite of the last sort on the same column, else ascending).
    void SortGrid(int column, int direction);
    // A heading click: sorts by the column, the current channel's row stays current.
    void OnGridClick(int column);
    // A cell chosen in the grid (fixed row or column: nothing).
    void OnGridSelChanged(int row, int column);
    // A channel chosen in the channel list (position 0 is channel 1).
    void OnChannelSelChange(int position);
    // Remote code 99: the channel 1..99 chosen in the list as the operator
    // chooses it, broadcast, and in memory mode chosen in the radio too
    // (without copy), whichever window is active. Other values: nothing.
    void SelectChannelFromList(int channel);
    // The current row into the editor (while a capture is pending, only its channel).
    void RowToEditor();
    // Empties the editor and starts a capture.
    void ClearEditor();
    // A grid cell edited in place: '~' and line feeds become blanks.
    void SetCell(int row, int column, std::string text);

    // The Memory Mode button (lit: on); code 97 turns it on.
    void OnMemoryMode(bool lit);
    // The current channel changed: broadcast, and chosen in the radio when
    // memory mode is on, the window active and no capture pending.
    void ChannelChanged();
    // Chooses the channel in the radio (08, 08 00 nn, 0A with copy). False
    // (nothing sent) for a channel outside 1 to 99 or while a transfer runs.
    bool SelectChannel(int channel, bool copy);
    // The Save button: the editor into the channel's row, the file written,
    // then in memory mode the channel written into the radio, its write (09)
    // only once the radio acknowledged every frame that set it up.
    RadioWrite WriteMemory();
    // The editor into the radio's VFOs, each frame noted in setup.
    void ApplyEditorToRadio(SentFrames& setup);
    // The current row cleared (after the operator's Yes) and the file
    // written; then in memory mode the radio's channel too. False when the
    // file could not be written (the radio not touched).
    bool DeleteMemory();
    // The current row's channel into the VFO; false when no VFO was chosen.
    bool OnToVfo();
    // The radio's present state into the editor (the radio ends on its VFO).
    void StoreRadioState();
    // Once a second: the lit icon of the Memory Mode button alternates.
    void BlinkMemoryMode();

    // Cell texts the editor writes.
    std::string ModeText(int position) const;
    static std::string ToneValueText(std::uint32_t tenths);

private:
    void SelectRow(int row);
    // The channel's row becomes the current row and goes into the editor;
    // false (nothing changed) for a channel outside 1..99 or without a row.
    bool MakeChannelCurrent(int channel);

    MemoryRadio& m_radio;
    bool m_bBlinkPhase = true;
};

} // namespace talvoro
