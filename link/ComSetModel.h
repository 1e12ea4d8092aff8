#pragma once
// What the port settings dialog decides: the parallel port/driver lists
// (shown line and plain value at the same index), the initial selection,
// which controls a line enables, and what OK and Driver Setup do.

#include "link/ComSetFields.h"
#include "link/PortList.h"

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;
class CProfile;

// "Setup"/"Porta": 0 runs the link on the driver library of "Setup"/"Driver",
// a number above 0 on that COM port. A missing key is 0, so a folder that
// names only a driver runs on it. Every reader of the key takes it from here.
int LinkPortSetting(const CIni& ini);

class CComSetModel {
public:
    enum class LineKind { None, Com, Driver };

    // Which controls a line enables (the rest of the line settings: data
    // bits, stop bits, parity and mode follow m_bLine).
    struct ControlStates {
        bool m_bLine = false;      // baud, data bits, stop bits, parity, mode
        bool m_bRts = false;
        bool m_bDtr = false;
        bool m_bDriverSetup = false;
    };

    // The values of the dialog's controls.
    struct Values {
        std::string strBaud;
        int nDataBits = 8;
        std::string strParity;
        int nStopBits = 1;
        int nRts = 1;
        int nDtr = 1;
        int nMode = 0;
    };

    // Under 4 characters: none. "COM" and a digit 1 to 9: a port. Otherwise a driver.
    static LineKind Classify(std::string_view line);

    // Enumerates the ports (through the global port lists, emptied again
    // afterwards) and builds COM1 to COM50 with the ports found.
    void FillPortList(CProfile& profile, const PortEnumerationRoots& roots = {});
    // COM1 to COM50; a found port of 1..50 replaces its line, others are appended.
    void SetPortLines(const std::vector<std::string>& descriptions, const std::vector<std::string>& names);
    // Appends the driver lines of folder's Drivers folder; the entry of the
    // configured library is written back to "Setup"/"Driver".
    void FillDriverList(CIni& ini, const std::string& folder);

    // The index to select at opening; -1 when nothing matches.
    int InitialSelection(const ComSetFields& fields, const CIni& ini) const;
    // The first index whose value begins with the text (case ignored), or -1.
    int FindValue(std::string_view text) const;

    ControlStates UpdateControls(int index, const ComSetFields& fields) const;

    // Copies the values and the chosen line into the owner's fields; a
    // driver line is loaded at once.
    void OnOK(int index, const Values& values, ComSetOwner& owner) const;
    // Loads the chosen line's library and runs its set-up; false when no
    // library was loaded (a port line, or a library that does not load).
    bool OnDriverSetup(int index, ComSetOwner& owner) const;

    std::string Line(int index) const;
    std::string Value(int index) const;

    std::vector<std::string> m_arrLines;    // the visible list (1020)
    std::vector<std::string> m_arrValues;   // the hidden values (1025)

private:
    void SetLines(const std::vector<PortLine>& lines);
};

} // namespace talvoro
