/*
 * Loads a language file into two parallel arrays, English keys and translations, and answers
 * lookups from them. LoadFile also records, for each first letter, the range of entries that
 * Translate has to search. Texts by id come from the string table through TranslatedEntry and then
 * Translate; the formatting calls pass the English and the translated text on together, so that a
 * fitting format can be chosen. The list of found files is separate from the loaded table, and a
 * load does not change it.
 */
#include "core/LanguageTable.h"

#include "core/StringTable.h"
#include "core/TildeLine.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace talvoro {

namespace {

// The marker bytes below are scrambled with this key, so a change here means scrambling them
// again; otherwise no language file is recognised.
constexpr unsigned char kScrambleKey[8] = {0x5A, 0x13, 0xC7, 0xE2, 0x9B, 0x04, 0xD6, 0x6F};

// The marker, kept scrambled: ScrambleText("Talvoro Language File").
constexpr unsigned char kScrambledMarker[] = {0x0E, 0x72, 0xAB, 0x94, 0xF4, 0x76, 0xB9, 0x4F, 0x16, 0x72,
                                              0xA9, 0x85, 0xEE, 0x65, 0xB1, 0x0A, 0x7A, 0x55, 0xAE, 0x8E,
                                              0xFE};

// Works on the unsigned byte because the result indexes the 256-entry range arrays, where a
// negative char would fall outside. Only ASCII letters are folded.
unsigned char UpperByte(char c)
{
    auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// Language files trim spaces only.
constexpr std::string_view kLanguageBlanks = " ";

int LoadError(int error)
{
    switch (error) {
    case ENOENT: return kLoadFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kLoadBadPath;
    case EMFILE: case ENFILE: return kLoadTooManyFiles;
    case EACCES: case EPERM: case EISDIR: return kLoadAccessDenied;
    default: return kLoadReadError;
    }
}

std::string FolderWithSlash(const std::string& folder)
{
    // Adding a slash to an empty folder would name the root, so the current folder is spelled out.
    if (folder.empty())
        return "./";
    return folder.back() == '/' ? folder : folder + "/";
}

// Whether the first line of the file carries the marker.
bool HasMarker(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f)
        return false;
    std::string line;
    int c;
    // The cap keeps a file without line ends from being read whole; the marker must lie within
    // these 4096 bytes. c is an int so that byte 0xFF is not taken for EOF.
    while ((c = std::fgetc(f)) != EOF && c != '\n' && line.size() < 4096)
        line += static_cast<char>(c);
    // Must be asked before fclose, after which the stream may not be used.
    bool error = std::ferror(f) != 0;
    std::fclose(f);
    return !error && line.find(LanguageFileMarker()) != std::string::npos;
}

} // namespace

std::string ScrambleText(std::string_view text)
{
    // A byte equal to its key byte becomes 0 and cuts the result there, so data that must come
    // back complete goes through ScrambleBytes.
    const std::string out = ScrambleBytes(text);
    return out.substr(0, out.find('\0'));
}

std::string ScrambleBytes(std::string_view bytes)
{
    std::string out(bytes);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ kScrambleKey[i % 8]);
    return out;
}

std::string LanguageFileMarker()
{
    // The array has no ending zero, so its length has to come from sizeof.
    return ScrambleText(std::string_view(reinterpret_cast<const char*>(kScrambledMarker), sizeof kScrambledMarker));
}

std::string UnescapeText(std::string_view text)
{
    // Leaves a lone backslash as it is; at the end of a longer text it is dropped by the loop
    // below.
    if (text.size() < 2 || text.find('\\') == std::string_view::npos)
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The backslash and the character after it are consumed as a pair, so two backslashes
        // followed by n give a backslash and an n, not a line feed.
        if (++i >= text.size())
            break;
        switch (text[i]) {
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '\\': out += '\\'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default: break; // an unknown escape vanishes with its character
        }
    }
    return out;
}

CLanguageTable::CLanguageTable()
{
    Reset();
}

// Here -1 marks a letter without entries. The help names, the found files and the prompter are
// kept, so a help name from an earlier load outlives a failed load or a file without a HELP line.
void CLanguageTable::Reset()
{
    m_strFileName.clear();
    m_arrKeys.clear();
    m_arrTranslations.clear();
    m_firstIndex.fill(-1);
    m_lastIndex.fill(-1);
    m_bLoaded = false;
    m_nCount = 0;
}

int CLanguageTable::LoadFile(const std::string& path, bool setHelp)
{
    Reset();
    // A huge file is refused before it is read.
    struct stat st {};
    // A path that stat cannot describe goes on to ReadWholeFile, which supplies the error code.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) > kMaxLanguageFileBytes)
        return kLoadTooLarge;
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, bytes, &error))
        return LoadError(error);
    // Checked again because the file may have grown since stat, or may not be a regular file.
    if (bytes.size() > kMaxLanguageFileBytes)
        return kLoadTooLarge;
    auto lines = DataFileLines(bytes);
    if (lines.empty() || lines[0].find(LanguageFileMarker()) == std::string_view::npos)
        return kLoadNoMarker;
    // Checks the lines before any entry is stored, so a refusal leaves the table empty.
    for (std::string_view line : lines)
        if (line.size() > kMaxLanguageLineBytes)
            return kLoadTooLarge;

    std::string helpName;
    bool haveHelp = false;
    unsigned current = 0;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        std::string_view line = Trim(lines[n], kLanguageBlanks);
        if (StartsWithNoCase(line, "HELP=")) {
            helpName = std::string(line.substr(5));
            haveHelp = true;
            continue;
        }
        // Finds the quote that closes the key. In "Yes"="Ja" with its quotes, q is 4: the key is
        // the 3 characters from 1, the translation starts at q + 3 = 7 and ends before the last
        // quote.
        std::size_t q = line.find("\"=");
        if (q == std::string_view::npos)
            continue;
        std::string key = std::string(Trim(UnescapeText(q > 1 ? line.substr(1, q - 1) : std::string_view()), kLanguageBlanks));
        std::string translation;
        if (line.size() > q + 3)
            translation = UnescapeText(line.substr(q + 3, line.size() - 1 - (q + 3)));
        // An empty translation means none, and Translate passes over it.
        if (translation == key)
            translation.clear();

        unsigned c = key.empty() ? 0 : UpperByte(key[0]);
        int count = static_cast<int>(m_arrKeys.size());
        // A new first letter closes the previous range and opens its own. Starts are stored plus
        // one, ends as the index after the last entry: Apple, arm, Box give A 1 to 2 and B 3 to 4.
        // Entries must be grouped by letter, ignoring case, because a letter that returns later
        // replaces its earlier range.
        if (c != current || count == 0) {
            if (current != 0)
                m_lastIndex[current] = count;
            m_firstIndex[c] = count + 1;
            current = c;
        }
        m_arrKeys.push_back(std::move(key));
        m_arrTranslations.push_back(std::move(translation));
    }

    m_nCount = static_cast<int>(m_arrTranslations.size());
    // A file with the marker but no entries still returns 0, yet the table does not count as
    // loaded.
    if (m_nCount > 0) {
        m_lastIndex[current] = m_nCount + 1;
        m_strFileName = path;
        m_bLoaded = true;
    }
    if (haveHelp)
        m_strHelpName = helpName;
    // Only the folder of the old help path is kept: "/app/help.htm" with HELP=hilfe.htm becomes
    // "/app/hilfe.htm".
    if (setHelp && haveHelp && !helpName.empty()) {
        std::size_t slash = m_strHelpFile.rfind('/');
        m_strHelpFile = (slash == std::string::npos ? std::string() : m_strHelpFile.substr(0, slash + 1)) + helpName;
    }
    return 0;
}

std::string CLanguageTable::Translate(std::string_view text) const
{
    if (!m_bLoaded || text.empty())
        return std::string(text);
    // Keys were trimmed when loaded, so the text must be too. Once a table is loaded, an
    // untranslated text also comes back trimmed.
    text = Trim(text, kLanguageBlanks);
    if (text.empty())
        return std::string();
    unsigned c = UpperByte(text[0]);
    // Undoes the plus one. A letter without entries falls back to the whole table, and the last
    // letter's end, one too high, is cut to m_nCount.
    int start = m_firstIndex[c] - 1;
    if (start < 0)
        start = 0;
    int end = m_lastIndex[c] < 0 ? m_nCount : m_lastIndex[c];
    if (end > m_nCount)
        end = m_nCount;
    if (end < start)
        end = start;
    // The range ignores case but the match does not. Skipping empty translations lets a later
    // duplicate key supply one.
    for (int i = start; i < end; ++i)
        if (m_arrKeys[static_cast<std::size_t>(i)] == text && !m_arrTranslations[static_cast<std::size_t>(i)].empty())
            return m_arrTranslations[static_cast<std::size_t>(i)];
    return std::string(text);
}

std::string CLanguageTable::TranslatedEntry(unsigned id, std::string& english) const
{
    const char* text = LookupString(id);
    english = text ? text : "";
    return english.empty() ? english : Translate(english);
}

std::string CLanguageTable::LoadTranslatedString(unsigned id) const
{
    std::string english;
    return TranslatedEntry(id, english);
}

int CLanguageTable::MessageBoxId(unsigned id, unsigned type, unsigned helpId) const
{
    return m_pPrompter ? m_pPrompter->messageBox(GetString(id), type, helpId) : 0;
}

int CLanguageTable::MessageBoxText(std::string_view text, unsigned type) const
{
    return m_pPrompter ? m_pPrompter->messageBox(Translate(text), type, 0) : 0;
}

std::string CLanguageTable::FormatMessageArgs(unsigned id, const std::vector<FormatArg>& args) const
{
    std::string english;
    std::string translated = TranslatedEntry(id, english);
    return FormatMessageText(ChooseMessageFormat(english, translated), args);
}

void CLanguageTable::FormatString1(std::string& out, unsigned id, std::string_view insert) const
{
    // The result is complete before out is assigned, so insert may be a view of out's old text.
    out = FormatMessageArgs(id, {FormatArg(insert)});
}

void CLanguageTable::FormatString2(std::string& out, unsigned id, std::string_view insert1,
                                   std::string_view insert2) const
{
    out = FormatMessageArgs(id, {FormatArg(insert1), FormatArg(insert2)});
}

std::string CLanguageTable::FormatString1(unsigned id, std::string_view insert) const
{
    return FormatMessageArgs(id, {FormatArg(insert)});
}

std::string CLanguageTable::FormatIdArgs(unsigned id, const std::vector<FormatArg>& args) const
{
    std::string english;
    std::string translated = TranslatedEntry(id, english);
    return FormatPrintf(ChoosePrintfFormat(english, translated), args);
}

std::string CLanguageTable::FormatTextArgs(std::string_view format, const std::vector<FormatArg>& args) const
{
    return FormatPrintf(ChoosePrintfFormat(std::string(format), Translate(format)), args);
}

bool CLanguageTable::FindLanguageFiles(const std::string& folderIn)
{
    m_arrFiles.clear();
    std::string folder = FolderWithSlash(folderIn);
    bool ok = false;
    auto names = FindFilesNoCase(folder, "*.lng", &ok);
    for (const auto& name : names)
        if (HasMarker(folder + name))
            m_arrFiles.push_back(folder + name);
    // Counts the names that matched, not those with the marker, so true can come with an empty
    // m_arrFiles.
    return ok && !names.empty();
}

bool CLanguageTable::ListLanguageNames(const std::string& folderIn, std::vector<std::string>& names)
{
    names.clear();
    // The same prefix that FindLanguageFiles puts before each name, so its length cuts exactly:
    // "lang/german.lng" gives "german".
    std::string folder = FolderWithSlash(folderIn);
    bool ok = FindLanguageFiles(folder);
    for (const auto& path : m_arrFiles) {
        std::string name = path.substr(folder.size());
        names.push_back(name.size() >= 4 ? name.substr(0, name.size() - 4) : name);
    }
    return ok;
}

std::string CLanguageTable::GetFoundFile(std::size_t i) const
{
    return i < m_arrFiles.size() ? m_arrFiles[i] : std::string();
}

} // namespace talvoro
