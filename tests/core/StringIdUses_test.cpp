// Every string id the program's code hands to the language table (texts,
// messages, labels, grid headings, tooltips, menus) has an English text in the
// string table, and the English language file leaves it English. The ids are
// found in the sources themselves, by the ways the code passes them on.
#include "core/LanguageTable.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

// The folders of the program's code.
const char* const kCodeFolders[] = {"app",      "core",   "controls", "link",        "panel",
                                    "memories", "audio",  "scanning", "integration", "platform"};

struct Token {
    enum Kind { Identifier, Number, String, Punct } kind;
    std::string text;
    unsigned long value = 0;
};

// The tokens of a source file, without comments; string and character
// literals become empty String tokens.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    const auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            i = i == std::string::npos ? s.size() : i;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            i = i == std::string::npos ? s.size() : i + 2;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"') {
            const std::size_t open = s.find('(', i);
            const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            i = s.find(close, open);
            i = i == std::string::npos ? s.size() : i + close.size();
            tokens.push_back({Token::String, ""});
        } else if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\')
                    ++i;
            ++i;
            tokens.push_back({Token::String, ""});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::string digits;
            while (i < s.size() && (isIdent(s[i]) || s[i] == '\'' || s[i] == '.'))
                if (s[i++] != '\'')
                    digits += s[i - 1];
            Token t{Token::Number, digits};
            try {
                if (digits.find('.') != std::string::npos)
                    t.kind = Token::Punct; // a floating-point number: not an id
                else
                    t.value = std::stoul(digits, nullptr, 0);
            } catch (const std::out_of_range&) {
                t.kind = Token::Punct; // larger than any id
            }
            tokens.push_back(t);
        } else if (isIdent(c)) {
            const std::size_t start = i;
            while (i < s.size() && isIdent(s[i]))
                ++i;
            tokens.push_back({Token::Identifier, s.substr(start, i - start)});
        } else {
            tokens.push_back({Token::Punct, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

bool Is(const Token& t, const char* text) { return t.text == text && t.kind != Token::String; }

// The index one past the bracket that closes the one at `open`.
std::size_t Close(const std::vector<Token>& t, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (Is(t[i], "(") || Is(t[i], "{") || Is(t[i], "["))
            ++depth;
        else if ((Is(t[i], ")") || Is(t[i], "}") || Is(t[i], "]")) && --depth == 0)
            return i + 1;
    }
    return t.size();
}

using Range = std::pair<std::size_t, std::size_t>; // tokens [first, second)

// The comma-separated parts of the bracket at `open`.
std::vector<Range> Parts(const std::vector<Token>& t, std::size_t open)
{
    std::vector<Range> parts;
    const std::size_t end = Close(t, open) - 1;
    std::size_t start = open + 1;
    for (std::size_t i = start; i < end; ++i) {
        if (Is(t[i], "(") || Is(t[i], "{") || Is(t[i], "[")) {
            i = Close(t, i) - 1;
        } else if (Is(t[i], ",")) {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    if (start < end)
        parts.push_back({start, end});
    return parts;
}

// One file of the program: its tokens, its constants, and the ids found in it.
// A table initialised in place: its element type ("pair" for std::pair) and
// its initialiser's "{".
struct TableAt {
    std::string type;
    std::size_t brace;
};

struct SourceFile {
    std::string name;
    std::vector<Token> tokens;
    std::map<std::string, std::vector<unsigned long>> constants;
    std::map<std::string, TableAt> tables;
};

// A field or constant that holds string ids by its name.
bool IsIdFieldName(const std::string& name)
{
    return !name.starts_with("m_") && (name == "tip" || name.find("Tip") != std::string::npos ||
                                       name.ends_with("nameId") || name.ends_with("textId") ||
                                       name.ends_with("stringId"));
}
bool IsIdConstantName(const std::string& name)
{
    return name.starts_with("IDS_") || name.starts_with("kStr") || name.starts_with("kIds") ||
           name.find("Tip") != std::string::npos || name.find("Heading") != std::string::npos;
}

// A call that takes a string id, and which of its arguments holds it (by the
// number of arguments; -1: any count).
struct IdCall {
    std::string name;
    int arguments;
    std::size_t at;
};

class IdScanner {
public:
    explicit IdScanner(const fs::path& root)
    {
        for (const char* folder : kCodeFolders)
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const fs::path& p = entry.path();
                if (p.extension() != ".cpp" && p.extension() != ".h")
                    continue;
                if (p.filename() == "StringTable.cpp") // the table itself
                    continue;
                std::ifstream in(p);
                std::stringstream text;
                text << in.rdbuf();
                m_files.push_back({fs::relative(p, root).string(), Tokenize(text.str()), {}, {}});
            }
        m_calls = {
            {"GetString", 1, 0},         {"LoadTranslatedString", -1, 0}, {"LookupString", 1, 0},
            {"MessageBoxId", -1, 0},     {"FormatId", -1, 0},             {"FormatMessageId", -1, 0},
            {"FormatIdArgs", -1, 0},     {"FormatMessageArgs", -1, 0},    {"FormatString1", 2, 0},
            {"FormatString1", 3, 1},     {"FormatString2", 4, 1},         {"AddToolId", 2, 1},
        };
        for (SourceFile& f : m_files)
            CollectStructsAndTables(f);
        for (SourceFile& f : m_files)
            CollectConstants(f);
        // Functions and lambdas that hand an id parameter on are id calls too.
        for (std::size_t before = 0; before != m_calls.size();) {
            before = m_calls.size();
            for (const SourceFile& f : m_files)
                FindForwarders(f);
        }
        for (const SourceFile& f : m_files)
            FindUses(f);
    }

    // Each id found, with the places and ways it was found.
    const std::map<unsigned long, std::set<std::string>>& Ids() const { return m_ids; }
    // How many ids each way found.
    const std::map<std::string, std::size_t>& Ways() const { return m_ways; }

private:
    void CollectStructsAndTables(SourceFile& f)
    {
        const auto& t = f.tokens;
        for (std::size_t i = 0; i + 2 < t.size(); ++i) {
            if (Is(t[i], "struct") && t[i + 1].kind == Token::Identifier && Is(t[i + 2], "{"))
                CollectFields(f, i + 1);
            // An unnamed struct: "struct { ... } table[] = {...}" is known by the table's name.
            if (Is(t[i], "struct") && Is(t[i + 1], "{")) {
                const std::size_t after = Close(t, i + 1);
                if (after < t.size() && t[after].kind == Token::Identifier)
                    CollectFields(f, i, "struct " + t[after].text);
            }
            // TYPE NAME [..] = {   or   TYPE NAME [..] {   or   pair<..> NAME[] = {
            if (t[i].kind != Token::Identifier || i == 0)
                continue;
            std::size_t j = i + 1;
            if (Is(t[j], "["))
                j = Close(t, j);
            if (j < t.size() && Is(t[j], "="))
                ++j;
            if (j >= t.size() || !Is(t[j], "{"))
                continue;
            std::string type;
            static const std::set<std::string> kNotTypes = {"return", "struct", "class", "namespace", "enum", "union",
                                                            "public", "private", "protected", "else", "do"};
            if (t[i - 1].kind == Token::Identifier && !kNotTypes.count(t[i - 1].text))
                type = t[i - 1].text;
            else if (Is(t[i - 1], ">"))
                type = "pair";
            else if (Is(t[i - 1], "}") && m_fields.count("struct " + t[i].text))
                type = "struct " + t[i].text;
            if (!type.empty())
                f.tables[t[i].text] = {type, j};
        }
    }

    // The data members of the struct whose "{" follows nameAt.
    void CollectFields(const SourceFile& f, std::size_t nameAt, const std::string& unnamed = {})
    {
        const auto& t = f.tokens;
        std::vector<std::string>& fields = m_fields[unnamed.empty() ? t[nameAt].text : unnamed];
        fields.clear();
        const std::size_t end = Close(t, nameAt + 1) - 1;
        std::size_t start = nameAt + 2;
        for (std::size_t j = start; j < end; ++j) {
            if (Is(t[j], "(") || Is(t[j], "{")) {
                const bool body = Is(t[j], "{") && std::any_of(t.begin() + static_cast<std::ptrdiff_t>(start),
                                                                t.begin() + static_cast<std::ptrdiff_t>(j),
                                                                [](const Token& k) { return Is(k, "("); });
                j = Close(t, j) - 1;
                if (body) // a member function's body ends its declaration
                    start = j + 1;
                continue;
            }
            if (!Is(t[j], ";"))
                continue;
            // A data member: its name is the last identifier before "=", "{" or ";".
            bool function = false;
            std::string name;
            for (std::size_t k = start; k < j; ++k) {
                if (Is(t[k], "("))
                    function = true;
                if (Is(t[k], "=") || Is(t[k], "{"))
                    break;
                if (t[k].kind == Token::Identifier)
                    name = t[k].text;
            }
            if (!function && !name.empty())
                fields.push_back(name);
            start = j + 1;
        }
    }

    // enum [class] [Name] [: type] { A, B = 5, C }
    void CollectEnumerators(SourceFile& f, std::size_t i)
    {
        const auto& t = f.tokens;
        std::size_t open = i + 1;
        while (open < t.size() && !Is(t[open], "{") && !Is(t[open], ";"))
            ++open;
        if (open >= t.size() || !Is(t[open], "{"))
            return;
        long long next = 0;
        for (const Range& p : Parts(t, open)) {
            if (t[p.first].kind != Token::Identifier)
                continue;
            if (p.second - p.first == 3 && Is(t[p.first + 1], "=") && t[p.first + 2].kind == Token::Number)
                next = static_cast<long long>(t[p.first + 2].value);
            else if (p.second - p.first != 1)
                next = -1; // a value the scanner does not work out
            if (next >= 0)
                f.constants[t[p.first].text] = {static_cast<unsigned long>(next++)};
        }
    }

    void CollectConstants(SourceFile& f)
    {
        const auto& t = f.tokens;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (Is(t[i], "enum"))
                CollectEnumerators(f, i);
            if (!Is(t[i], "constexpr") && !Is(t[i], "const"))
                continue;
            // const TYPE NAME [..] = VALUE ;   or   const TYPE NAME { VALUE } ;
            std::size_t j = i + 1;
            std::string type;
            std::string name;
            while (j < t.size() && !Is(t[j], "=") && !Is(t[j], ";") && !Is(t[j], "(") && !Is(t[j], ")") &&
                   !Is(t[j], "{") && !Is(t[j], ",")) {
                if (Is(t[j], "[")) {
                    j = Close(t, j);
                    continue;
                }
                if (Is(t[j], "<")) { // template arguments are no part of the name
                    int depth = 0;
                    for (; j < t.size(); ++j) {
                        depth += Is(t[j], "<") - Is(t[j], ">");
                        if (depth == 0)
                            break;
                    }
                    ++j;
                    continue;
                }
                if (t[j].kind == Token::Identifier) {
                    type = name;
                    name = t[j].text;
                }
                ++j;
            }
            if (j >= t.size() || name.empty())
                continue;
            const std::size_t valueAt = Is(t[j], "=") ? j + 1 : j;
            if (valueAt >= t.size())
                continue;
            if (Is(t[valueAt], "{")) {
                if (m_fields.count(type)) // a struct constant: see Column
                    continue;
                std::vector<unsigned long> values;
                bool flat = true;
                for (const Range& p : Parts(t, valueAt)) {
                    if (p.second - p.first == 1 && t[p.first].kind == Token::Number)
                        values.push_back(t[p.first].value);
                    else
                        flat = false;
                }
                if (flat && !values.empty())
                    f.constants[name] = values;
            } else if (Is(t[j], "=") && t[valueAt].kind == Token::Number && valueAt + 1 < t.size() &&
                       (Is(t[valueAt + 1], ";") || Is(t[valueAt + 1], ","))) {
                f.constants[name] = {t[valueAt].value};
            }
        }
    }

    // A name written as a constant's ("kName", "IDS_NAME").
    static bool ConstantName(const std::string& name)
    {
        return (name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]))) ||
               std::isupper(static_cast<unsigned char>(name[0]));
    }

    // The values of a constant: the file's own, else (for a name written as a
    // constant's) those of every file.
    std::vector<unsigned long> Resolve(const SourceFile& f, const std::string& name) const
    {
        if (auto it = f.constants.find(name); it != f.constants.end())
            return it->second;
        std::vector<unsigned long> values;
        if (!ConstantName(name))
            return values;
        for (const SourceFile& other : m_files)
            if (auto it = other.constants.find(name); it != other.constants.end())
                values.insert(values.end(), it->second.begin(), it->second.end());
        return values;
    }

    // A table by name: the file's own, else the only one of a constant's name.
    std::pair<const SourceFile*, const TableAt*> FindTable(const SourceFile& f, const std::string& name) const
    {
        if (auto it = f.tables.find(name); it != f.tables.end())
            return {&f, &it->second};
        if (ConstantName(name))
            for (const SourceFile& other : m_files)
                if (auto it = other.tables.find(name); it != other.tables.end())
                    return {&other, &it->second};
        return {nullptr, nullptr};
    }

    // The position of a field in a table's element type.
    std::size_t FieldIndex(const std::string& type, const std::string& field) const
    {
        if (type == "pair")
            return field == "first" ? 0 : field == "second" ? 1 : std::string::npos;
        const auto it = m_fields.find(type);
        if (it == m_fields.end())
            return std::string::npos;
        const auto at = std::find(it->second.begin(), it->second.end(), field);
        return at == it->second.end() ? std::string::npos : std::size_t(at - it->second.begin());
    }

    // The ids in one column of a table's entries ({a, b}, T{a, b}, {.x = a}).
    std::vector<unsigned long> Column(const SourceFile& f, std::size_t brace, std::size_t column,
                                      const std::string& field) const
    {
        const auto& t = f.tokens;
        std::vector<unsigned long> ids;
        for (const Range& entry : Parts(t, brace)) {
            std::size_t inner = entry.first;
            while (inner < entry.second && !Is(t[inner], "{"))
                ++inner;
            if (inner == entry.second)
                continue;
            const std::vector<Range> cells = Parts(t, inner);
            for (std::size_t n = 0; n < cells.size(); ++n) {
                const Range& c = cells[n];
                const bool designated = Is(t[c.first], ".") && c.second - c.first > 2;
                if (designated ? t[c.first + 1].text == field : n == column) {
                    const std::vector<unsigned long> v =
                        Evaluate(f, designated ? Range{c.first + 3, c.second} : c);
                    ids.insert(ids.end(), v.begin(), v.end());
                }
            }
        }
        return ids;
    }

    // The ids of an expression of one term: a number, a constant, an element
    // of a table ("kTable[i].field", "kTips[i]"), or a loop's column ("text"
    // bound by a range-for over a table).
    std::vector<unsigned long> Term(const SourceFile& f, Range r) const
    {
        const auto& t = f.tokens;
        std::vector<const Token*> parts;
        for (std::size_t k = r.first; k < r.second; ++k)
            if (!Is(t[k], ":") && !(k + 1 < r.second && Is(t[k + 1], ":")))
                parts.push_back(&t[k]);
        if (parts.size() == 1 && parts[0]->kind == Token::Number)
            return {parts[0]->value};
        if (parts.size() == 1 && parts[0]->kind == Token::Identifier) {
            std::vector<unsigned long> v = Resolve(f, parts[0]->text);
            if (v.empty())
                v = LoopColumn(f, r.first, parts[0]->text, {});
            return v;
        }
        // NAME [ ... ] (. field)?   or   NAME . field
        if (r.second - r.first >= 3 && t[r.first].kind == Token::Identifier) {
            std::size_t j = r.first + 1;
            if (Is(t[j], "["))
                j = Close(t, j);
            if (j + 2 == r.second && Is(t[j], ".") && t[j + 1].kind == Token::Identifier) {
                const std::string& field = t[j + 1].text;
                if (auto [tf, table] = FindTable(f, t[r.first].text); table)
                    return Column(*tf, table->brace, FieldIndex(table->type, field), field);
                return LoopColumn(f, r.first, t[r.first].text, field);
            }
            if (j == r.second && Is(t[r.first + 1], "["))
                return Resolve(f, t[r.first].text);
        }
        return {};
    }

    // A name bound by an enclosing range-for over a table: "for (auto [a, b] :
    // kTable)" (a column by position) or "for (const T& x : kTable)" with x.field.
    std::vector<unsigned long> LoopColumn(const SourceFile& f, std::size_t at, const std::string& name,
                                          const std::string& field) const
    {
        const auto& t = f.tokens;
        for (std::size_t i = at; i-- > 0 && at - i < 400;) {
            if (!Is(t[i], "for") || i + 1 >= t.size() || !Is(t[i + 1], "("))
                continue;
            const std::size_t close = Close(t, i + 1) - 1;
            std::size_t colon = i + 2;
            while (colon < close && !(Is(t[colon], ":") && !Is(t[colon + 1], ":") && !Is(t[colon - 1], ":")))
                ++colon;
            if (colon >= close)
                continue;
            // The loop's body (a block or one statement) must hold the use.
            std::size_t bodyEnd = close + 1;
            if (Is(t[bodyEnd], "{"))
                bodyEnd = Close(t, bodyEnd);
            else
                while (bodyEnd < t.size() && !Is(t[bodyEnd], ";"))
                    bodyEnd = Is(t[bodyEnd], "(") || Is(t[bodyEnd], "{") ? Close(t, bodyEnd) : bodyEnd + 1;
            if (at >= bodyEnd)
                continue;
            std::size_t column = std::string::npos;
            bool element = false; // the loop's variable is a whole entry
            std::string type;
            for (std::size_t k = i + 2; k < colon; ++k) {
                if (Is(t[k], "[")) {
                    const std::vector<Range> names = Parts(t, k);
                    for (std::size_t n = 0; n < names.size(); ++n)
                        if (t[names[n].first].text == name)
                            column = n;
                    break;
                }
                if (t[k].kind == Token::Identifier && t[k].text == name && !field.empty())
                    element = true;
                else if (t[k].kind == Token::Identifier && t[k].text != "const")
                    type = t[k].text;
            }
            if (column == std::string::npos && !element)
                continue;
            if (Is(t[colon + 1], "{"))
                return Column(f, colon + 1, element ? FieldIndex(type, field) : column, field);
            if (t[colon + 1].kind == Token::Identifier)
                if (auto [tf, table] = FindTable(f, t[colon + 1].text); table)
                    return Column(*tf, table->brace,
                                  element ? FieldIndex(type == "auto" ? table->type : type, field) : column, field);
        }
        return {};
    }

    // The ids from "kBase + c" where c runs over an enclosing for loop
    // "for (int c = A; c < B; ...)".
    std::vector<unsigned long> LoopRun(const SourceFile& f, std::size_t at, unsigned long base,
                                       const std::string& index) const
    {
        const auto& t = f.tokens;
        for (std::size_t i = at; i-- > 0 && at - i < 100;) {
            if (!Is(t[i], "for") || i + 10 >= t.size())
                continue;
            // for ( int c = A ; c < B ;
            if (Is(t[i + 1], "(") && t[i + 3].text == index && Is(t[i + 4], "=") && Is(t[i + 6], ";") &&
                t[i + 7].text == index && Is(t[i + 8], "<") && Is(t[i + 10], ";")) {
                const std::vector<unsigned long> from = Term(f, {i + 5, i + 6});
                const std::vector<unsigned long> to = Term(f, {i + 9, i + 10});
                std::vector<unsigned long> ids;
                if (from.size() == 1 && to.size() == 1)
                    for (unsigned long n = from[0]; n < to[0]; ++n)
                        ids.push_back(base + n);
                return ids;
            }
        }
        return {};
    }

    void Add(unsigned long id, const SourceFile& f, const std::string& way)
    {
        m_ids[id].insert(f.name + " (" + way + ")");
        ++m_ways[way];
    }

    // The ids an expression stands for: each branch of a condition; a sum of
    // terms; a constant plus a loop's index.
    std::vector<unsigned long> Evaluate(const SourceFile& f, Range r) const
    {
        const auto& t = f.tokens;
        std::vector<unsigned long> results;
        std::vector<Range> branches;
        std::size_t start = r.first;
        for (std::size_t i = r.first; i < r.second; ++i) {
            if (Is(t[i], "(") || Is(t[i], "[") || Is(t[i], "{")) {
                i = Close(t, i) - 1;
            } else if (Is(t[i], "?")) {
                start = i + 1; // the condition is no id
            } else if (Is(t[i], ":") && !(i + 1 < r.second && Is(t[i + 1], ":")) && !(i > 0 && Is(t[i - 1], ":"))) {
                branches.push_back({start, i});
                start = i + 1;
            }
        }
        branches.push_back({start, r.second});
        for (Range b : branches) {
            while (b.second - b.first >= 2 && Is(t[b.first], "(") && Close(t, b.first) == b.second)
                b = {b.first + 1, b.second - 1};
            std::vector<Range> terms;
            std::size_t termStart = b.first;
            for (std::size_t i = b.first; i < b.second; ++i) {
                if (Is(t[i], "(") || Is(t[i], "[")) {
                    i = Close(t, i) - 1;
                } else if (Is(t[i], "+")) {
                    terms.push_back({termStart, i});
                    termStart = i + 1;
                }
            }
            terms.push_back({termStart, b.second});
            if (terms.size() == 1) {
                const std::vector<unsigned long> v = Term(f, terms[0]);
                results.insert(results.end(), v.begin(), v.end());
                continue;
            }
            // A sum: known terms added; an unknown one taken as a loop's index.
            unsigned long sum = 0;
            std::string index;
            bool known = true;
            bool anyKnown = false;
            for (const Range& term : terms) {
                const std::vector<unsigned long> v = Term(f, term);
                if (v.size() == 1) {
                    sum += v[0];
                    anyKnown = true;
                    continue;
                }
                for (std::size_t k = term.first; k < term.second && index.empty(); ++k)
                    if (t[k].kind == Token::Identifier && !Is(t[k + 1], "<") && !Is(t[k + 1], ":") &&
                        t[k].text != "static_cast" && t[k].text != "unsigned" && t[k].text != "int")
                        index = t[k].text;
                known = false;
            }
            if (known) {
                results.push_back(sum);
            } else if (anyKnown && !index.empty()) {
                const std::vector<unsigned long> run = LoopRun(f, b.first, sum, index);
                results.insert(results.end(), run.begin(), run.end());
                if (run.empty())
                    results.push_back(sum);
            }
        }
        return results;
    }

    // For a call at i (a name followed by "("): the argument that holds an id.
    std::vector<std::pair<const IdCall*, Range>> IdArguments(const SourceFile& f, std::size_t i) const
    {
        std::vector<std::pair<const IdCall*, Range>> found;
        const auto& t = f.tokens;
        if (t[i].kind != Token::Identifier || i + 1 >= t.size() || !Is(t[i + 1], "(") ||
            std::none_of(m_calls.begin(), m_calls.end(), [&](const IdCall& c) { return c.name == t[i].text; }))
            return found;
        const std::vector<Range> args = Parts(t, i + 1);
        for (const IdCall& call : m_calls)
            if (t[i].text == call.name && (call.arguments < 0 || args.size() == std::size_t(call.arguments)) &&
                call.at < args.size())
                found.push_back({&call, args[call.at]});
        return found;
    }

    // "NAME(..., unsigned id, ...) { ... Call(id) ... }" or "auto NAME =
    // [..](unsigned id) { ... }": NAME takes an id where it hands id on.
    void FindForwarders(const SourceFile& f)
    {
        const auto& t = f.tokens;
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            if (!Is(t[i], "("))
                continue;
            std::string name;
            if (t[i - 1].kind == Token::Identifier)
                name = t[i - 1].text;
            else if (Is(t[i - 1], "]") && i >= 2)
                for (std::size_t k = i - 2; k > 0 && k + 8 > i; --k)
                    if (Is(t[k], "[") && Is(t[k - 1], "=") && k >= 2 && t[k - 2].kind == Token::Identifier) {
                        name = t[k - 2].text;
                        break;
                    }
            if (name.empty())
                continue;
            const std::size_t close = Close(t, i) - 1;
            std::size_t body = close + 1;
            while (body < t.size() && (Is(t[body], "const") || Is(t[body], "override") || Is(t[body], "noexcept")))
                ++body;
            if (body >= t.size() || !Is(t[body], "{"))
                continue;
            const std::vector<Range> params = Parts(t, i);
            const std::size_t bodyEnd = Close(t, body);
            for (std::size_t n = 0; n < params.size(); ++n) {
                const Range& p = params[n];
                if (p.second - p.first != 2 || !Is(t[p.first], "unsigned") || t[p.first + 1].kind != Token::Identifier)
                    continue;
                const std::string& parameter = t[p.first + 1].text;
                bool forwards = false;
                for (std::size_t k = body; k < bodyEnd && !forwards; ++k)
                    for (const auto& [call, arg] : IdArguments(f, k))
                        forwards = forwards || (arg.second - arg.first == 1 && t[arg.first].text == parameter);
                const bool known = std::any_of(m_calls.begin(), m_calls.end(), [&](const IdCall& c) {
                    return c.name == name && c.at == n && c.arguments == int(params.size());
                });
                if (forwards && !known)
                    m_calls.push_back({name, int(params.size()), n});
            }
        }
    }

    void FindUses(const SourceFile& f)
    {
        const auto& t = f.tokens;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            for (const auto& [call, arg] : IdArguments(f, i))
                AddExpression(f, arg, call->name);
            if (t[i].kind == Token::Identifier && Is(t[i + 1], "(")) {
                const std::vector<Range> args = Parts(t, i + 1);
                // A list grid's headings: a run of ids from the first.
                if (t[i].text == "SetUpListGrid" && args.size() >= 3) {
                    const std::vector<unsigned long> count = Evaluate(f, args[1]);
                    for (unsigned long first : Evaluate(f, args[2]))
                        for (unsigned long n = 0; count.size() == 1 && n < count[0]; ++n)
                            Add(first + n, f, "grid headings");
                }
            }
            // A table of tooltips handed on: the id of each {control, id} pair.
            if (t[i].kind == Token::Identifier && (t[i].text.ends_with("Tips") || t[i].text.ends_with("tips"))) {
                std::size_t j = i + 1;
                if (j < t.size() && Is(t[j], "["))
                    j = Close(t, j);
                if (j + 1 < t.size() && Is(t[j], "=") && Is(t[j + 1], "{"))
                    for (const Range& entry : Parts(t, j + 1)) {
                        if (!Is(t[entry.first], "{"))
                            continue;
                        if (const std::vector<Range> pair = Parts(t, entry.first); pair.size() >= 2)
                            AddExpression(f, pair[1], "tooltip table");
                    }
            }
            // A field that carries an id: ".nameId = 204", "c.tip = IDS_...".
            if (Is(t[i], ".") && t[i + 1].kind == Token::Identifier && IsIdFieldName(t[i + 1].text) &&
                i + 2 < t.size() && Is(t[i + 2], "=") && !(i + 3 < t.size() && Is(t[i + 3], "="))) {
                std::size_t end = i + 3;
                while (end < t.size() && !Is(t[end], ",") && !Is(t[end], ";") && !Is(t[end], "}")) {
                    if (Is(t[end], "(") || Is(t[end], "{"))
                        end = Close(t, end);
                    else
                        ++end;
                }
                AddExpression(f, {i + 3, end}, "id field");
            }
        }
        // Tables of a struct with id fields: "kToneButton{kCivTone, "Tone", 1194}",
        // or an array of such entries.
        for (const auto& [name, table] : f.tables) {
            const auto fields = m_fields.find(table.type);
            if (fields == m_fields.end())
                continue;
            const std::vector<Range> cells = Parts(t, table.brace);
            const bool array = !cells.empty() && (Is(t[cells[0].first], "{") || Is(t[cells[0].first + 1], "{"));
            for (std::size_t n = 0; n < fields->second.size(); ++n) {
                const std::string& field = fields->second[n];
                if (!IsIdFieldName(field))
                    continue;
                if (array)
                    for (unsigned long id : Column(f, table.brace, n, field))
                        Add(id, f, "field of " + table.type);
                else if (n < cells.size() && !Is(t[cells[n].first], "."))
                    AddExpression(f, cells[n], "field of " + table.type);
            }
        }
        // Constants named as string ids.
        for (const auto& [name, values] : f.constants)
            if (IsIdConstantName(name))
                for (unsigned long id : values)
                    Add(id, f, "id constant");
    }

    void AddExpression(const SourceFile& f, Range r, const std::string& way)
    {
        for (unsigned long id : Evaluate(f, r))
            Add(id, f, way);
    }

    std::vector<SourceFile> m_files;
    std::vector<IdCall> m_calls;
    std::map<std::string, std::vector<std::string>> m_fields; // struct name: its data members
    std::map<unsigned long, std::set<std::string>> m_ids;
    std::map<std::string, std::size_t> m_ways;
};

TEST(StringIdUses, EveryIdTheCodeUsesHasAnEnglishText)
{
    const IdScanner scanner(TALVORO_SOURCE_DIR);
    CLanguageTable english;
    ASSERT_EQ(english.LoadFile(std::string(TALVORO_SOURCE_DIR) + "/app/English.lng", false), 0);

    std::string missing;
    for (const auto& [id, places] : scanner.Ids()) {
        const char* text = LookupString(static_cast<unsigned>(id));
        std::string trimmed = text ? text : "";
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        if (!text || !*text)
            missing += std::to_string(id) + " in " + *places.begin() + "\n";
        else if (english.Translate(text) != (english.IsLoaded() ? trimmed : std::string(text)))
            missing += std::to_string(id) + " is not English in English.lng\n";
    }
    EXPECT_EQ(missing, "") << "string ids without their English text";

    // The scanner sees each way the code passes ids on (a change of the code's
    // idioms shows here rather than as ids silently no longer checked).
    for (const char* way : {"LoadTranslatedString", "FormatId", "MessageBoxId", "FormatString1", "AddToolId",
                            "LookupString", "grid headings", "tooltip table", "id field", "id constant",
                            "field of ModelFunctionButton"})
        EXPECT_GT(scanner.Ways().count(way) ? scanner.Ways().at(way) : 0u, 0u) << way;
    // Ids reached each way: a literal (1215), either branch of a condition
    // (132, 133), a constant (194, 1322), a struct constant's field (1194), a
    // designated field (204), a grid's heading run (602 to 609, 651 to 655), a
    // base plus a loop's index (501), a table walked by a range-for (2003,
    // 1552, 1133), a table's field through a forwarding helper (1110).
    for (unsigned long id : {1215ul, 132ul, 133ul, 194ul, 1322ul, 1194ul, 204ul, 602ul, 609ul, 651ul, 655ul, 501ul,
                             519ul, 2003ul, 1552ul, 1133ul, 1110ul, 1021ul})
        EXPECT_EQ(scanner.Ids().count(id), 1u) << id;
}

} // namespace
} // namespace talvoro
