/*
 * Lets grid logic run without a window. RecordingHost takes the calls a GridController makes to
 * its surroundings, keeps or counts some of them, and answers notifications through reply;
 * FixedMeasurer gives text sizes that do not depend on a font. SetUpGrid joins a controller to
 * such a host and fills it with known sizes and texts.
 */
#pragma once
// Fakes for the grid logic tests: a fixed-pitch measurer and a host that
// records notifications and answers them from a script.

#include "controls/GridController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvoro::test {

// Every character 7 pixels wide, lines 13 pixels high.
class FixedMeasurer : public GridTextMeasurer {
public:
    // The length is in bytes, so "r1c1" measures 28 x 13 and a multi-byte UTF-8 character counts
    // once for each byte.
    GridSize TextExtent(const GridFont&, const std::string& text) override { return {int(text.size()) * 7, 13}; }
    int WrappedHeight(const GridFont&, const std::string&, int) override { return 13; }
};

struct Note {
    int code;
    int row;
    int col;
    bool operator==(const Note&) const = default;
};

class RecordingHost : public GridHost {
public:
    std::vector<Note> notes;
    int commands = 0;
    int redraws = 0;   // cells the grid asked to redraw
    int syncs = 0;     // scroll-bar syncs
    std::function<int(const Note&)> reply;   // default: 0
    struct Editor {
        int row, col;
        unsigned style;
        std::string text;
        unsigned key;
    };
    // Keeps the last editor opened. CloseEditor does not reset it, so a value here does not mean
    // that an editor is still open.
    std::optional<Editor> editor;
    std::optional<std::string> clipboard;

    int SendNotify(int code, int row, int col) override
    {
        // The note is stored before reply runs, so a reply finds its own note at the end of notes.
        // The reference it gets points into the vector and holds only until another note is added.
        notes.push_back({code, row, col});
        return reply ? reply(notes.back()) : 0;
    }
    void PostCommand() override { commands++; }
    void RedrawCell(int, int) override { redraws++; }
    void Refresh() override {}
    void SyncScrollBars() override { syncs++; }
    bool OpenEditor(int row, int col, const Rect&, unsigned style, const std::string& text, unsigned key) override
    {
        editor = Editor{row, col, style, text, key};
        return true;
    }
    void ForwardCharToEditor(unsigned) override {}
    void CloseEditor() override {}
    bool PasteIntoEditor() override { return true; }
    void ShowTitleTip(int, int, const Rect&, const Rect&) override {}
    void HideTitleTip() override {}
    void SetAutoScrollTimer(bool) override {}
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::optional<std::string> GetClipboardText() override { return clipboard; }
    void FocusNextControl() override {}
};

// A grid of rows x cols with one heading row, cells 50 x 20, client 400 x 200.
inline void SetUpGrid(GridController& grid, RecordingHost& host, int rows, int cols, int fixedRows = 1,
                      int fixedCols = 0)
{
    grid.SetHost(&host);
    grid.SetClientSize({400, 200});
    grid.SetRowCount(rows);
    grid.SetColumnCount(cols);
    grid.SetFixedRowCount(fixedRows);
    grid.SetFixedColumnCount(fixedCols);
    // At these sizes the client area has room for 200 / 20 = 10 rows, headings included, and 400 /
    // 50 = 8 columns.
    for (int r = 0; r < rows; r++)
        grid.SetRowHeight(r, 20);
    for (int c = 0; c < cols; c++)
        grid.SetColumnWidth(c, 50);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            grid.SetItemText(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    grid.ResetScrollBars();
    // Only the notes are dropped; commands, redraws and syncs keep whatever the setup added, so a
    // test should compare them with their values after this call.
    host.notes.clear();
}

} // namespace talvoro::test
