/*
 * Converts between byte strings and QString, trying UTF-8 first and reading bytes one by one as
 * Windows-1252 when that fails. The encoders that take an original decode it again and compare, so
 * unedited text keeps its bytes. Cp1252Byte() serves both the data encoder and the search for
 * characters it cannot hold.
 */
#include "platform/qt/TextCodec.h"

#include <QStringDecoder>

namespace talvoro {

namespace {

// Windows-1252 0x80..0x9F; the five unassigned codes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of a character, or -1.
int Cp1252Byte(char16_t c)
{
    // These ranges have equal codes in both sets; U+0080 to U+009F go through the table, where
    // only five match.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString DecodeText(std::string_view bytes)
{
    // Stateless, so a sequence cut off at the end counts as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes)
        text.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    return text;
}

std::string EncodeText(const QString& text)
{
    return text.toStdString();
}

std::string EncodeText(const QString& text, std::string_view original)
{
    // A lone byte E9 is shown as é and, unedited, returns as E9, not as the UTF-8 pair C3 A9.
    return DecodeText(original) == text ? std::string(original) : EncodeText(text);
}

std::string EncodeDataText(const QString& text, std::string_view original)
{
    if (!original.empty() && DecodeText(original) == text)
        return std::string(original);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = Cp1252Byte(text[i].unicode());
        if (b < 0 && text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;   // one character, one '?'
        bytes += b < 0 ? '?' : static_cast<char>(b);
    }
    return bytes;
}

QString FirstNonDataCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Cp1252Byte(text[i].unicode()) >= 0)
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
    return {};
}

} // namespace talvoro
