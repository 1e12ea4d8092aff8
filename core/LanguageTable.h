#pragma once
// The language table: translations of the program's English texts read from a
// language file ("*.lng"), texts by string id, message boxes by string id and
// checked formatting of translated texts. With no language loaded every text
// passes through unchanged.

#include "core/TextFormat.h"
#include "platform/Prompter.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// Results of CLanguageTable::LoadFile besides 0 (success).
inline constexpr int kLoadNoMarker = 1;
inline constexpr int kLoadFileNotFound = 2;
inline constexpr int kLoadBadPath = 3;
inline constexpr int kLoadTooManyFiles = 4;
inline constexpr int kLoadAccessDenied = 5;
// A file larger than kMaxLanguageFileBytes or with a line longer than
// kMaxLanguageLineBytes: no language file of the program comes near either.
inline constexpr int kLoadTooLarge = 6;
inline constexpr int kLoadReadError = 10;

inline constexpr std::size_t kMaxLanguageFileBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxLanguageLineBytes = 8192;

// XORs byte i with byte i mod 8 of the program's key; ends at the first byte
// that becomes 0. Applying it twice gives the text back.
std::string ScrambleText(std::string_view text);
// The same XOR over every byte, without stopping at a zero result.
std::string ScrambleBytes(std::string_view bytes);
// Resolves the backslash escapes of a language file text.
std::string UnescapeText(std::string_view text);
// The marker text that line 1 of a language file must contain.
std::string LanguageFileMarker();

class CLanguageTable {
public:
    CLanguageTable();

    // 0 on success, kLoadNoMarker, kLoadTooLarge, or a file error (kLoad*).
    // A failed load leaves the table empty.
    int LoadFile(const std::string& path, bool setHelp);

    std::string Translate(std::string_view text) const;
    // The translated string-table entry; "" for an unknown id.
    std::string LoadTranslatedString(unsigned id) const;
    std::string GetString(unsigned id) const { return LoadTranslatedString(id); }

    // Message boxes through the prompter the application set (0 without one).
    void SetPrompter(Prompter* prompter) { m_pPrompter = prompter; }
    Prompter* GetPrompter() const { return m_pPrompter; }
    int MessageBoxId(unsigned id, unsigned type = MB_OK, unsigned helpId = 0) const;
    int MessageBoxText(std::string_view text, unsigned type = MB_OK) const;

    // Message-style inserts ("%1", "%2", ...) into the translated entry.
    void FormatString1(std::string& out, unsigned id, std::string_view insert) const;
    void FormatString2(std::string& out, unsigned id, std::string_view insert1,
                       std::string_view insert2) const;
    std::string FormatString1(unsigned id, std::string_view insert) const;
    template <typename... Args>
    std::string FormatMessageId(unsigned id, const Args&... args) const
    {
        return FormatMessageArgs(id, {FormatArg(args)...});
    }
    // printf-style formatting of the translated entry or text. A translation
    // whose conversions differ from the English text's is not used.
    template <typename... Args>
    std::string FormatId(unsigned id, const Args&... args) const
    {
        return FormatIdArgs(id, {FormatArg(args)...});
    }
    template <typename... Args>
    std::string FormatText(std::string_view format, const Args&... args) const
    {
        return FormatTextArgs(format, {FormatArg(args)...});
    }
    std::string FormatMessageArgs(unsigned id, const std::vector<FormatArg>& args) const;
    std::string FormatIdArgs(unsigned id, const std::vector<FormatArg>& args) const;
    std::string FormatTextArgs(std::string_view format, const std::vector<FormatArg>& args) const;

    // Lists the folder's "*.lng" files whose line 1 carries the marker (an
    // empty folder: the current one). False when no file matched or the
    // folder cannot be read.
    bool FindLanguageFiles(const std::string& folder);
    // FindLanguageFiles, then the display name of each listed file (its name
    // without folder and ".lng"), in file-list order: name i is file i.
    bool ListLanguageNames(const std::string& folder, std::vector<std::string>& names);
    std::string GetFoundFile(std::size_t i) const;
    std::size_t GetFoundCount() const { return m_arrFiles.size(); }

    const std::string& GetFileName() const { return m_strFileName; }
    const std::string& GetHelpName() const { return m_strHelpName; }
    // The application's help file; a load with setHelp puts the help name in
    // the folder of this path.
    void SetHelpFile(std::string path) { m_strHelpFile = std::move(path); }
    const std::string& GetHelpFile() const { return m_strHelpFile; }

    bool IsLoaded() const { return m_bLoaded; }
    int GetEntryCount() const { return m_nCount; }

private:
    void Reset();
    std::string TranslatedEntry(unsigned id, std::string& english) const;

    std::vector<std::string> m_arrTranslations;
    std::vector<std::string> m_arrKeys;
    std::vector<std::string> m_arrFiles;
    std::string m_strFileName;
    std::string m_strHelpName;
    std::string m_strHelpFile;
    std::array<int, 256> m_firstIndex{};
    std::array<int, 256> m_lastIndex{};
    bool m_bLoaded = false;
    int m_nCount = 0;
    Prompter* m_pPrompter = nullptr;
};

} // namespace talvoro
