#pragma once
// Checked printf-style and message-style ("%1", "%2") formatting over typed
// arguments. A conversion is only ever filled with an argument of its kind;
// a missing or unfitting argument leaves the conversion's text as it stands.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace talvoro {

class FormatArg {
public:
    enum class Kind { Int, UInt, Double, Text, Pointer };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : m_kind(Kind::Int), m_int(v) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : m_kind(Kind::UInt), m_uint(v) {}
    FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(const char* v) : m_kind(Kind::Text), m_text(v ? v : "") {}
    FormatArg(const std::string& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(std::string_view v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer), m_uint(reinterpret_cast<std::uintptr_t>(v)) {}

    Kind kind() const { return m_kind; }
    std::int64_t asInt() const { return m_kind == Kind::UInt ? static_cast<std::int64_t>(m_uint) : m_int; }
    std::uint64_t asUInt() const { return m_kind == Kind::Int ? static_cast<std::uint64_t>(m_int) : m_uint; }
    double asDouble() const { return m_double; }
    std::string_view asText() const { return m_text; }

private:
    Kind m_kind;
    std::int64_t m_int = 0;
    std::uint64_t m_uint = 0;
    double m_double = 0;
    std::string_view m_text;
};

// The kinds of a format's conversions in order ('i' integer, 'f' floating,
// 's' text, 'p' pointer, '?' one that is not allowed, such as %n or '*').
std::string PrintfSignature(std::string_view format);
// The insert numbers a message format uses, sorted, each with its kind
// ("1s2d" for "%2!d! ... %1").
std::string MessageSignature(std::string_view format);

std::string FormatPrintf(std::string_view format, const std::vector<FormatArg>& args);
std::string FormatMessageText(std::string_view format, const std::vector<FormatArg>& args);

// The translation when its conversions are those of the original, else the original.
std::string ChoosePrintfFormat(const std::string& original, const std::string& translated);
std::string ChooseMessageFormat(const std::string& original, const std::string& translated);

} // namespace talvoro
