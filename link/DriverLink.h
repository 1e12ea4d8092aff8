#pragma once
// Choosing the link from "Setup"/"Driver" and starting a driver library link.

#include "link/DriverAbi.h"

#include <string>
#include <string_view>

namespace talvoro {

class CLanguageTable;
class DriverApi;

// What a "Setup"/"Driver" line names.
struct DriverSetting {
    enum Kind { None, Serial, Library };
    Kind kind = None;
    std::string fileName;   // Library: the file in the Drivers folder
};

// Under three characters: nothing. "COM" and a digit 1 to 9: a serial port.
// Otherwise the text before the first '-' without its last character (the
// blank before the dash) names a library; a name ending ".dll" is taken as
// ".so". Without a '-', or with no name before it: nothing.
DriverSetting ParseDriverSetting(std::string_view setting);

// Whether the library is the dummy driver ("QelDummy.so", any case).
bool IsDummyDriver(std::string_view fileName);

// folder/Drivers/<fileName>, the file found without regard to case.
std::string DriverLibraryPath(const std::string& folder, const std::string& fileName);

// Loads the library the setting names from folder's Drivers folder; true only
// when a library has been loaded. dummy (when given) tells the dummy driver.
bool SelectLink(DriverApi& api, std::string_view setting, const std::string& folder, bool* dummy = nullptr);

// DrvInit's status: -11, or 10 and above, carries the mark of a library with
// a recorder of its own; value is the status with the mark (10) taken off.
struct DriverStatus {
    int value = -1;
    bool records = false;
};
DriverStatus DecodeDriverStatus(int status);

// What DrvInit's status means for the link.
struct DriverStart {
    enum Result { Failed, NoRadio, Connected };
    Result result = Failed;
    int status = -1;                    // DrvInit's answer
    bool driverRecords = false;         // 10 was added: a recorder of its own
    bool offLine = false;               // status 4
    bool driverAudio = false;           // DrvIsSupportAudio (connected only)
    bool driverPtt = false;             // DrvIsSupportPTT (connected only)
    bool disableLocalRecorder = false;  // own recorder and DrvDisableLocalRecorder
};

// Calls DrvInit with the host record and reads its status.
DriverStart StartDriverLink(DriverApi& api, const DrvHost* host);

// "Error in external driver.\n\nSet now ?" (Yes/No), after the reason when one
// is given (why the library was refused). Returns IDYES or IDNO.
int AskDriverError(const CLanguageTable& language, const std::string& reason = {});

} // namespace talvoro
