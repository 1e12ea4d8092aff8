#pragma once
// CSV files of the memory lists: the shared field operations, the options'
// checks, and the export and import of PC memories. No quoting: every field,
// the last one included, is followed by the field separator; lines end in LF
// when written, CR LF or LF when read.

#include "memories/MemoryRecord.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// The bytes from start up to, not including, the first separator at or after
// start; empty when start lies beyond the line or no separator follows.
std::string CsvExtractField(std::string_view line, std::size_t start, char separator);
// The text without any '.' or ','.
std::string CsvStripSeparators(std::string_view text);
// Every byte equal to from's first byte replaced by to's first byte; the text
// unchanged when the two are equal or either is empty.
std::string CsvReplaceChar(std::string_view text, std::string_view from, std::string_view to);

// Options of the import and export (ini section "ImportExport").
inline constexpr const char* kCsvSection = "ImportExport";
inline constexpr const char* kCsvKeyFieldSep = "Campi";     // default ";"
inline constexpr const char* kCsvKeyDecimalSep = "Decimali"; // default ","
inline constexpr const char* kCsvKeyPath = "PathFile";      // default empty, only read
inline constexpr const char* kCsvDefaultFieldSep = ";";
inline constexpr const char* kCsvDefaultDecimalSep = ",";
// A chosen path shorter than this is refused (string 186).
inline constexpr std::size_t kCsvMinPathLength = 8;

inline constexpr unsigned kStrCsvExportFailed = 181;  // "Error in export file : %1"
inline constexpr unsigned kStrCsvExported = 182;      // "Memories exported in %s"
inline constexpr unsigned kStrCsvConfirmImport = 183; // "Confirm the importation ... %s ..."
inline constexpr unsigned kStrCsvImportFailed = 184;  // "Error in import memory from the file : %1"
inline constexpr unsigned kStrCsvPathNotValid = 186;  // "File name not valid"
inline constexpr unsigned kStrCsvFileMissing = 187;   // "The file <%s> not exist"
inline constexpr unsigned kStrCsvOverwrite = 188;     // "The file <%s> exist.\n\nOverwrite ?"
inline constexpr unsigned kStrCsvSameSeparators = 1378; // "The character separator of fields and decimal must be different"

// The separators are usable: each exactly one byte, neither a line end nor a
// digit (numbers travel as digits), and different ignoring case.
// The data lines of a CSV file's bytes: the heading line and empty lines
// left out, CR LF accepted, each ended by the field separator.
std::vector<std::string> CsvDataLines(std::string_view bytes, char fieldSep);

bool CsvSeparatorsValid(std::string_view fieldSep, std::string_view decimalSep);
// The path ending in ".csv": the extension of the file name replaced (or
// ".csv" appended when the file name has no '.'); a '.' in a folder's name is
// never taken for the extension. A path of one byte or none is unchanged.
std::string NormalizeCsvPath(std::string_view path);

// The file a CSV path names: a relative path lies in the folder (the
// program folder, as every data file); an empty one stays empty.
std::string CsvFileInFolder(const std::string& path, const std::string& folder);

// The checks of the options' Start, in order, on the normalised path as
// chosen: the separators (1378), the path's length (186), then the file it
// names in the folder: for an import it must open for reading (187 when
// missing), for an export an existing file asks for overwriting (188). When
// the check cannot open it for another reason (a folder too), the failure of
// the direction with errorText: 184 for an import, 181 for an export. 0 when
// the choice is usable.
unsigned CheckCsvStart(bool import, std::string_view fieldSep, std::string_view decimalSep, const std::string& path,
                       std::string* errorText = nullptr, const std::string& folder = {});

// The export of the memories: the heading line, then one line per memory.
// Columns 1, 4 and 10 lose '.' and ','; in column 19 ',' becomes the decimal separator.
std::string ExportMemoriesCsv(const std::array<std::string, kMemoryColumns>& headings,
                              const std::vector<MemoryRecord>& records, char fieldSep, char decimalSep);
// Merges a CSV file's bytes into the memories: the heading line is dropped,
// each further line updates the memory of its description (ignoring case) or
// appends a new one. False when the file holds no line at all.
bool ImportMemoriesCsv(std::string_view bytes, std::vector<MemoryRecord>& records, char fieldSep, char decimalSep);

} // namespace talvoro
