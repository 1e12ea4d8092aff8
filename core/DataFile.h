#pragma once
// The one rule for a data file its reader cannot take as its format: it is
// never written over. The file is set aside beside itself and the reader
// goes on with an empty list; when it cannot be set aside, the reader keeps
// the file and refuses to save over it.

#include <string>
#include <string_view>

namespace talvoro {

class CLanguageTable;

inline constexpr unsigned IDS_DATA_FILE_SET_ASIDE = 9701;
inline constexpr unsigned IDS_DATA_FILE_KEPT = 9702;
// The field mark of the " ~ " files and of the quoted start-up list.
inline constexpr char kTildeFieldMark = '~';
inline constexpr char kQuoteFieldMark = '"';
// What a set-aside file's name gets.
inline constexpr std::string_view kUnreadableSuffix = ".unreadable";

// Whether the bytes cannot be a data file with that field mark: they hold
// a NUL byte (UTF-16, binary), or text in which no line holds the mark. A
// blank file, or one whose bad lines sit beside good ones, can be.
bool DataFileUnreadable(std::string_view bytes, char fieldMark);

struct DataFileCheck {
    bool unreadable = false;
    std::string keptAs;   // where the file was set aside
    std::string error;    // why it could not be set aside
    // The file stayed in place: never write over it.
    bool RefuseSave() const { return unreadable && keptAs.empty(); }
    // The text to show once about the file (empty when it could be read).
    std::string Message(const std::string& path, const CLanguageTable& language) const;
};

// Checks the bytes read from path. A file that cannot be its format is
// renamed "<name>.unreadable" (".unreadable-2" and on when taken) and bytes
// are cleared, so its reader goes on with an empty list.
DataFileCheck CheckDataFile(const std::string& path, std::string& bytes, char fieldMark);

} // namespace talvoro
