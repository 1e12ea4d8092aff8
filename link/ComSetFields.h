#pragma once
// What the port settings dialog edits: the configuration dialog's port and
// driver fields, and what it asks of that dialog.

#include <string>

namespace talvoro {

struct ComSetFields {
    std::string m_strBaud = "19200";
    int m_nDataBits = 8;
    std::string m_strParity = "N";
    std::string m_strPort = "COM1";     // "COM0" when a driver is chosen
    bool m_bDriver = false;
    std::string m_strDriver;            // the driver line, empty for a COM port
    int m_nStopBits = 1;
    int m_nRts = 1;                     // 0 OFF, 1 ON
    int m_nDtr = 1;
    int m_nPortMode = 0;                // 0 MODE 1, 1 MODE 2
    // Read only here.
    std::string m_strPttPort = "OFF";
    int m_nPttPin = 0;                  // 0 RTS, 1 DTR
};

// The configuration dialog as the port settings dialog sees it.
class ComSetOwner {
public:
    virtual ~ComSetOwner() = default;
    virtual ComSetFields& ComFields() = 0;
    // Loads the library a driver line names; false for a COM line or a failure.
    virtual bool LoadDriver(const std::string& text) = 0;
    // The loaded library's own set-up (DrvSetup), then the restart mark.
    virtual void RunDriverSetup() = 0;
};

} // namespace talvoro
