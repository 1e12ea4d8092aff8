#pragma once
// The scan presets of "ScanPreset.Dat": named ranges, each with its mode,
// filter and step, as the preset dialog's list holds them (one row of six
// cell texts per preset), its sort settings and its operations.

#include "core/DataFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;

enum ScanPresetColumn : int {
    kPresetDescription,
    kPresetStart,
    kPresetEnd,
    kPresetMode,
    kPresetFilter,
    kPresetStep,
    kPresetColumns,
};

using ScanPresetRow = std::array<std::string, kPresetColumns>;

inline constexpr const char* kScanPresetFile = "ScanPreset.Dat";
inline constexpr const char* kScannerSection = "Scanner";
inline constexpr const char* kPresetSortColumnKey = "PresetColonnaOrdinamento"; // default 1
inline constexpr const char* kPresetSortAscendingKey = "PresetModoOrdinamento"; // default 1

inline constexpr unsigned kStrScanStartOutOfLimits = 107; // "Scan start out of limits : %dHz - %dHz"
inline constexpr unsigned kStrScanEndOutOfLimits = 108;   // "Scan end out of limits : %dHz - %dHz"
inline constexpr unsigned kStrScanEndNotAboveStart = 1139; // "The end scan must be higher than the start scan"
inline constexpr unsigned kStrDescriptionNotValid = 1340;  // "Description not valid."
inline constexpr unsigned kStrUnableToSave = 193;          // "Unable to save the file : %1"

// The rows of the file's bytes: a preset's line holds three '~' at least
// (missing cells stay empty); the file's other lines go to kept as they are,
// empty ones dropped.
std::vector<ScanPresetRow> ParseScanPresets(std::string_view bytes, std::vector<std::string>* kept = nullptr);
// The file's bytes: each cell less its trailing white space and followed by
// " ~ ", each line ended by a line feed; then the kept lines, ended so.
std::string ScanPresetsText(const std::vector<ScanPresetRow>& rows, const std::vector<std::string>& kept = {});

// Start and end frequencies checked against the radio's limits, the end
// above the start. 0 when they pass, else the message's string id.
unsigned CheckScanRange(long long start, long long end, long long lower, long long upper);

// What the editor holds.
struct ScanPresetEditor {
    std::string description;
    long long start = 0;
    long long end = 0;
    std::string mode;
    bool narrow = false;
    std::string step;
};

class CScanPresetList {
public:
    const std::vector<ScanPresetRow>& Rows() const { return m_rows; }
    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bSortAscending; }

    // Replaces the rows with the file's; true when the file could be read.
    // The sort settings are then read from the ini and applied.
    // A file not in the format is set aside (m_fileCheck says so).
    bool Load(const std::string& path, const CIni& ini);
    // Writes the file whole (SaveDataFile: kept lines left without a preset
    // go beside it and leave the list) and, when it holds a preset, the sort
    // settings. A file the load could not take is never written.
    DataFileSave Write(const std::string& path, CIni& ini);

    // Sorts by the column: direction 1 ascending, 0 descending, -1 a heading
    // click. The column and the resulting order become the sort settings.
    void Sort(int column, int direction);
    // The first row whose description equals the text without regard to
    // case; -1 when none.
    int Find(std::string_view description) const;

    // Stores the editor as a preset (the one of the same description, else a
    // new one) after the checks; returns 0 and the preset's row after the
    // sort, or the message's string id (row -1).
    struct SaveResult {
        unsigned message = 0;
        int row = -1;
    };
    SaveResult Save(const ScanPresetEditor& editor, long long lower, long long upper);
    // Deletes the preset of that description (untrimmed); the row to show
    // next (the one above, or the new first), or -1 when nothing was deleted.
    int Delete(std::string_view description);

    // The row's values as the editor shows them.
    static ScanPresetEditor EditorOf(const ScanPresetRow& row);

    // What the last load found of the file.
    DataFileCheck m_fileCheck;

private:
    std::vector<ScanPresetRow> m_rows;
    std::vector<std::string> m_kept;   // the file's lines that are no preset
    int m_nSortColumn = 0;
    bool m_bSortAscending = false;
};

} // namespace talvoro
