#pragma once
// The one rule for a data file its reader cannot take as its format: it is
// never written over. The file is set aside beside itself and the reader
// goes on with an empty list; when it cannot be set aside, the reader keeps
// the file and refuses to save over it. A save never writes such a file.
// A NUL byte in a file of the format is read as a blank, and said once. A
// line added at a file's end never joins its unended last line.

#include "core/TildeLine.h"

#include <string>
#include <string_view>

namespace talvoro {

class CLanguageTable;

inline constexpr unsigned IDS_DATA_FILE_SET_ASIDE = 9701;
inline constexpr unsigned IDS_DATA_FILE_KEPT = 9702;
inline constexpr unsigned IDS_DATA_FILE_STRAY = 9704;
inline constexpr unsigned IDS_DATA_FILE_NUL = 9705;
// What a set-aside file's name gets.
inline constexpr std::string_view kUnreadableSuffix = ".unreadable";
// What the name of a file of lines a save could not keep in its data file gets.
inline constexpr std::string_view kStraySuffix = ".stray";

// A data file's record line: a line that holds the file's field separator at
// least `separators` times. Every line the program formats for the file does.
struct DataFileForm {
    std::string_view separator;
    int separators;
};
// The " ~ " files; their shortest record, a split preset, has four fields.
inline constexpr DataFileForm kTildeDataFile{kTildeSeparator, 3};
// The quoted start-up list: "description"="program"="arguments".
inline constexpr DataFileForm kQuotedDataFile{"\"=\"", 2};

// Whether the line (without its line end) is a record line of that form.
bool IsRecordLine(std::string_view line, const DataFileForm& form);

// Whether the bytes cannot be a data file of that form: they are not blank
// and none of their lines is a record line (UTF-16 text, whose separators'
// bytes lie apart, binary, random bytes, text of another kind). Other lines
// beside a record line (blank, odd, control characters, NULs, 8-bit text)
// are the reader's to skip.
bool DataFileUnreadable(std::string_view bytes, const DataFileForm& form);

// The bytes as every reader takes them: false, with the bytes cleared, when
// they cannot be of the form; otherwise true, each NUL turned into a blank
// (nulFound, when given, says whether there was one).
bool TakeDataFile(std::string& bytes, const DataFileForm& form, bool* nulFound = nullptr);

struct DataFileCheck {
    bool unreadable = false;
    bool nulRead = false; // a NUL of the file was read as a blank
    std::string keptAs;   // where the file was set aside
    std::string error;    // why it could not be set aside
    // The file stayed in place: never write over it.
    bool RefuseSave() const { return unreadable && keptAs.empty(); }
    // The text to show once about the file (empty when it was read as it is).
    std::string Message(const std::string& path, const CLanguageTable& language) const;
};

// Checks the bytes read from path and takes them (TakeDataFile). A file that
// cannot be its format is renamed "<name>.unreadable" (".unreadable-2" and on
// when taken) and bytes are cleared, so its reader goes on with an empty list.
DataFileCheck CheckDataFile(const std::string& path, std::string& bytes, const DataFileForm& form);

struct DataFileSave {
    bool saved = false;
    std::string strayAs;  // where the lines went that the file could not keep
    std::string error;    // why nothing was written
    // The text to show once about the lines moved (empty when none were).
    std::string Message(const std::string& path, const CLanguageTable& language) const;
};

// The bytes as a save writes them: a NUL, which would make the whole file
// unreadable, as a blank.
std::string DataFileContent(std::string_view bytes);

// Replaces the file with the bytes (DataFileContent), so that its reader
// takes them back. Bytes it would set aside (lines left but no record line
// among them, as when every record was deleted) go whole to a new file
// "<name>.stray" beside it (".stray-2" and on, never over another file) and
// the file is written blank. On failure nothing changed.
DataFileSave SaveDataFile(const std::string& path, std::string_view bytes, const DataFileForm& form);

// Opens the file for adding lines at its end (made when missing, with
// create): when its last line has no line end, lineEnd is added first, so a
// new line never joins it. The descriptor; -1 with errno set on failure.
int OpenDataFileToAppend(const std::string& path, std::string_view lineEnd, bool create);

} // namespace talvoro
