/*
 * Fills printf-style and numbered message formats from typed arguments without handing the
 * caller's format to snprintf. ParseConversion cuts a conversion into its parts and gives it a
 * kind, Fits compares that kind with the argument, and FormatOne builds a new spec whose type
 * matches the value it passes. Message formats go through ParseInsert, which reuses the same
 * parser for the part between exclamation marks. The signature functions run these parsers without
 * arguments, so that a translation can be compared with its original before it is used.
 */
#include "core/TextFormat.h"

#include <cstdio>

namespace talvoro {

namespace {

// One printf conversion: "%" flags width .precision length conversion.
struct Conversion {
    // Offsets into the parsed string; end is one past the last character, and callers resume
    // there.
    std::size_t begin = 0, end = 0; // the whole conversion's text
    std::string flags, width, precision, length;
    char type = 0;                  // 0: "%%"
    // The argument kind the conversion needs; '?' fits no argument, so such a conversion is never
    // formatted.
    char kind = 0;                  // 'i', 'f', 's', 'p', '?'
};

// 'n' falls to the default, so a conversion that writes through a pointer never reaches snprintf.
char KindOf(char type)
{
    switch (type) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
        return 'i';
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        return 'f';
    case 's':
        return 's';
    case 'p':
        return 'p';
    default:
        return '?';
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Parses the conversion starting at format[at] == '%'.
Conversion ParseConversion(std::string_view format, std::size_t at)
{
    Conversion c;
    c.begin = at;
    std::size_t i = at + 1;
    if (i < format.size() && format[i] == '%') {
        c.end = i + 1;
        return c;
    }
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
        c.flags += format[i++];
    while (i < format.size() && (IsDigit(format[i]) || format[i] == '*'))
        c.width += format[i++];
    if (i < format.size() && format[i] == '.') {
        // The point is kept even when no digits follow, because "%.f" means precision 0 and "%f"
        // means 6.
        c.precision = ".";
        ++i;
        while (i < format.size() && (IsDigit(format[i]) || format[i] == '*'))
            c.precision += format[i++];
    }
    // "I64" is the Microsoft spelling of the 64-bit length; it is stored as "ll" so that FormatOne
    // knows one form.
    if (format.substr(i, 3) == "I64") {
        c.length = "ll";
        i += 3;
    } else {
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
            c.length += format[i++];
    }
    // A format that ends inside a conversion, such as "50 %5", gets type '?' and an end at the
    // string's size, so nothing is read past it.
    c.type = i < format.size() ? format[i++] : '?';
    c.end = i;
    c.kind = KindOf(c.type);
    // A '*' would make snprintf fetch a further argument that is not passed. The size limits allow
    // four digits each, the precision's point being the fifth character, which bounds the padding:
    // "%9999d" is formatted, "%10000d" is not.
    bool star = c.width.find('*') != std::string::npos || c.precision.find('*') != std::string::npos;
    if (star || c.width.size() > 4 || c.precision.size() > 5)
        c.kind = '?';
    return c;
}

// The spec must end in a conversion that matches T; FormatOne sees to that. The first call returns
// the full length even when the text was cut, so longer results are formatted again into a buffer
// of exactly that size plus the NUL, which is then dropped.
template <typename T>
std::string Snprintf(const std::string& spec, T value)
{
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Signed and unsigned integers stand in for each other, but an integer does not fit a floating
// conversion: the two are passed to a variadic function differently.
bool Fits(char kind, const FormatArg& arg)
{
    switch (kind) {
    case 'i': return arg.kind() == FormatArg::Kind::Int || arg.kind() == FormatArg::Kind::UInt;
    case 'f': return arg.kind() == FormatArg::Kind::Double;
    case 's': return arg.kind() == FormatArg::Kind::Text;
    case 'p': return arg.kind() == FormatArg::Kind::Pointer;
    default: return false;
    }
}

// Formats one conversion with an argument of its kind. Integers take the
// width of the length given ("l" is 32 bits, as the stored formats expect).
std::string FormatOne(const Conversion& c, const FormatArg& arg)
{
    // The length is left out on purpose: it is applied by narrowing the value below, and the value
    // is then passed as a 64-bit integer or a double.
    std::string spec = "%" + c.flags + c.width + c.precision;
    switch (c.kind) {
    case 'i': {
        bool isSigned = c.type == 'd' || c.type == 'i';
        std::uint64_t u = arg.asUInt();
        if (c.type == 'c')
            return Snprintf(spec + "c", static_cast<int>(static_cast<unsigned char>(u)));
        // Narrowing first and widening again keeps the sign: 200 under "%hhd" becomes -56, and -1
        // under "%hhu" becomes 255. Without a 64-bit length the value is cut to 32 bits, so -1
        // under "%u" gives 4294967295.
        if (c.length == "hh")
            u = isSigned ? static_cast<std::uint64_t>(static_cast<std::int8_t>(u)) : static_cast<std::uint8_t>(u);
        else if (c.length == "h")
            u = isSigned ? static_cast<std::uint64_t>(static_cast<std::int16_t>(u)) : static_cast<std::uint16_t>(u);
        else if (c.length != "ll" && c.length != "j" && c.length != "z" && c.length != "t" && c.length != "q")
            u = isSigned ? static_cast<std::uint64_t>(static_cast<std::int32_t>(u)) : static_cast<std::uint32_t>(u);
        if (isSigned)
            return Snprintf(spec + "lld", static_cast<long long>(u));
        return Snprintf(spec + "ll" + c.type, static_cast<unsigned long long>(u));
    }
    case 'f':
        return Snprintf(spec + c.type, arg.asDouble());
    case 's': {
        // The view need not end in NUL, which "%s" relies on, hence the copy.
        std::string text(arg.asText());
        return Snprintf(spec + "s", text.c_str());
    }
    case 'p':
        return Snprintf(std::string("%p"), reinterpret_cast<void*>(static_cast<std::uintptr_t>(arg.asUInt())));
    default:
        return {};
    }
}

// A message insert: "%<n>" or "%<n>!<printf>!"; n is 1..99.
struct Insert {
    std::size_t end = 0;
    int number = 0;
    Conversion conversion; // type 's' when none is given
};

bool ParseInsert(std::string_view format, std::size_t at, Insert& insert)
{
    std::size_t i = at + 1;
    int number = 0;
    std::size_t digits = 0;
    // At most two digits are taken: "%123" is insert 12 followed by the character 3.
    while (i < format.size() && IsDigit(format[i]) && digits < 2) {
        number = number * 10 + (format[i++] - '0');
        ++digits;
    }
    if (number < 1)
        return false;
    insert.number = number;
    insert.conversion = Conversion{};
    insert.conversion.type = 's';
    insert.conversion.kind = 's';
    if (i < format.size() && format[i] == '!') {
        std::size_t close = format.find('!', i + 1);
        if (close == std::string_view::npos)
            return false;
        std::string spec = "%" + std::string(format.substr(i + 1, close - i - 1));
        Conversion c = ParseConversion(spec, 0);
        // The text between the marks must be one whole conversion; "%1!dx!" has a rest and "%1!%!"
        // is only a percent sign, so both are refused.
        if (c.end != spec.size() || c.type == 0)
            c.kind = '?';
        insert.conversion = c;
        i = close + 1;
    }
    insert.end = i;
    return true;
}

std::string MessageInsert(const Insert& insert, const std::vector<FormatArg>& args)
{
    const auto index = static_cast<std::size_t>(insert.number - 1);
    if (index >= args.size())
        return {};
    const FormatArg& arg = args[index];
    const Conversion& c = insert.conversion;
    if (Fits(c.kind, arg))
        return FormatOne(c, arg);
    // A plain insert takes a number as well.
    if (c.kind == 's' && c.flags.empty() && c.width.empty() && c.precision.empty()) {
        if (arg.kind() == FormatArg::Kind::Int)
            return std::to_string(arg.asInt());
        if (arg.kind() == FormatArg::Kind::UInt)
            return std::to_string(arg.asUInt());
    }
    return {};
}

} // namespace

std::string PrintfSignature(std::string_view format)
{
    std::string signature;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        Conversion c = ParseConversion(format, i);
        if (c.type != 0)
            signature += c.kind;
        // The loop adds one itself, so this resumes right behind the conversion.
        i = c.end - 1;
    }
    return signature;
}

std::string MessageSignature(std::string_view format)
{
    // Indexed by insert number, 1 to 99; slot 0 stays unused.
    std::string kinds(100, 0);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        Insert insert;
        if (ParseInsert(format, i, insert)) {
            char& k = kinds[static_cast<std::size_t>(insert.number)];
            // An insert used twice must keep its kind: "%1 %1!d!" yields "1?".
            k = (k == 0 || k == insert.conversion.kind) ? insert.conversion.kind : '?';
            i = insert.end - 1;
        } else if (i + 1 < format.size()) {
            // Skipping the escaped character keeps "%%1" from being read as insert 1.
            ++i; // an escape such as "%%"
        }
    }
    std::string signature;
    for (std::size_t n = 1; n < kinds.size(); ++n)
        if (kinds[n])
            signature += std::to_string(n) + kinds[n];
    return signature;
}

std::string FormatPrintf(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        Conversion c = ParseConversion(format, i);
        if (c.type == 0) {
            out += '%';
        } else if (next < args.size() && Fits(c.kind, args[next])) {
            out += FormatOne(c, args[next++]);
        } else {
            out += format.substr(c.begin, c.end - c.begin);
            // The argument is used up even though it is not printed, so later conversions keep
            // their own: "%d %s" with the texts "a" and "b" gives "%d b".
            ++next;
        }
        i = c.end - 1;
    }
    return out;
}

std::string FormatMessageText(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        Insert insert;
        if (ParseInsert(format, i, insert)) {
            if (static_cast<std::size_t>(insert.number) <= args.size())
                out += MessageInsert(insert, args);
            else
                out += format.substr(i, insert.end - i); // no such insert: left as written
            i = insert.end - 1;
            continue;
        }
        char e = format[++i];
        // "%0" ends the message here, and whatever follows it is dropped. It gets this far because
        // ParseInsert rejects the number 0.
        if (e == '0')
            break;
        if (e == 'n')
            out += "\r\n";
        else if (e == 'r')
            out += '\r';
        else if (e == 't')
            out += '\t';
        else
            out += e; // "%%", "%.", "%!", "% "
    }
    return out;
}

// Arguments are taken by position, so the order of kinds must agree: "%s %d" cannot replace "%d
// %s", but "%x" can replace "%d", both being integers.
std::string ChoosePrintfFormat(const std::string& original, const std::string& translated)
{
    return PrintfSignature(translated) == PrintfSignature(original) ? translated : original;
}

// Inserts carry their number, so a translation may reorder them: "%2 %1" is accepted for "%1 %2".
std::string ChooseMessageFormat(const std::string& original, const std::string& translated)
{
    return MessageSignature(translated) == MessageSignature(original) ? translated : original;
}

} // namespace talvoro
