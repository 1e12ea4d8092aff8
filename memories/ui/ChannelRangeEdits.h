#pragma once
// The first and last channel edits of the reading and synchronisation
// dialogs; the range is kept in the settings ("Memorie", "LeggiDa" and "LeggiA").

class QWidget;

namespace talvoro {

class CIni;
class CNumEdit;

class ChannelRangeEdits {
public:
    // The two edits (ids 1181 and 1104), placed by the dialog.
    ChannelRangeEdits();

    CNumEdit* First() const { return m_first; }
    CNumEdit* Last() const { return m_last; }
    // The stored range (1 to 99 when none) into the numbers and the edits.
    void Load(CIni* ini, int& first, int& last);
    // The edits into the numbers: 0 when the range is usable, and then stored;
    // else the range's message (CheckChannelRange).
    unsigned Take(CIni* ini, int& first, int& last);

private:
    CNumEdit* m_first;
    CNumEdit* m_last;
};

} // namespace talvoro
