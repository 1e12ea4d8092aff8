#pragma once
// What the grid logic asks of the window that shows it. Every call is optional
// in effect: a grid without a host (tests of the model) simply skips them.

#include "controls/GridRect.h"

#include <optional>
#include <string>

namespace talvoro {

class GridHost {
public:
    virtual ~GridHost() = default;

    // The owner's synchronous reply to a notification.
    virtual int SendNotify(int code, int row, int col) = 0;
    // The command queued to the owner after a left click on a cell.
    virtual void PostCommand() = 0;

    virtual void RedrawCell(int row, int col) = 0;
    virtual void Refresh() = 0;
    // Scroll positions or bar state changed in the logic: bring the bars in line.
    virtual void SyncScrollBars() = 0;

    // In-place editor: open one over the cell; ask the open one to end.
    virtual bool OpenEditor(int row, int col, const Rect& rect, unsigned style, const std::string& text,
                            unsigned firstKey) = 0;
    virtual void ForwardCharToEditor(unsigned key) = 0;
    virtual void CloseEditor() = 0;
    virtual bool PasteIntoEditor() = 0;

    // The title tip over a cell whose text may be wider than the cell.
    virtual void ShowTitleTip(int row, int col, const Rect& textRect, const Rect& cellRect) = 0;
    virtual void HideTitleTip() = 0;
    // The auto-scroll tick while selecting with the button down.
    virtual void SetAutoScrollTimer(bool on) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::optional<std::string> GetClipboardText() = 0;
    // A cell's text as the clipboard carries it; a pasted field as it goes
    // into a cell that holds cellText (the same text keeps the cell's bytes).
    virtual std::string ToClipboardField(const std::string& cellText) { return cellText; }
    virtual std::string FromClipboardField(const std::string& field, const std::string&) { return field; }
    // Tab with "Tab leaves the grid": move to the dialog's next control.
    virtual void FocusNextControl() = 0;
};

} // namespace talvoro
