/*
 * Checks the conversion between stored bytes and Qt text. Reading tries UTF-8 first and falls back
 * to Windows-1252. Writing gives UTF-8 through EncodeText and Windows-1252 through EncodeDataText,
 * but both return the original bytes when the text still equals what those bytes decode to.
 */
#include "platform/qt/TextCodec.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(TextCodec, ValidUtf8IsReadAsUtf8OtherBytesAsWindows1252)
{
    // In "Caf\xe9" the byte e9 would open a longer UTF-8 sequence that never follows, so the whole
    // string is read as Windows-1252. The string with a zero byte needs its explicit length, since
    // a literal would end there.
    struct Case {
        std::string bytes;
        QString text;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"Caf\xc3\xa9", QString::fromUtf8("Café")},
        {"Caf\xe9", QString::fromUtf8("Café")},                  // Latin-1 range
        {"\x80 5 \x93quoted\x94", QString::fromUtf8("€ 5 “quoted”")}, // 0x80..0x9F
        {"\x81", QString(QChar(0x81))},                          // unassigned code
        {std::string("a\0b", 3), QString("a") + QChar(0) + "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeText(c.bytes), c.text);
    }
}

TEST(TextCodec, TypedTextGoesBackAsUtf8)
{
    EXPECT_EQ(EncodeText(QString::fromUtf8("Café €")), "Caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(DecodeText(EncodeText(QString::fromUtf8("Grüße"))), QString::fromUtf8("Grüße"));
}

TEST(TextCodec, AnUnchangedTextGivesBackTheBytesItWasReadFrom)
{
    // The same "Città" gives back e0 or c3 a0, depending on the original; adding "!" breaks the
    // match and the whole text is encoded anew.
    struct Case {
        std::string original;
        QString text;
        std::string bytes;
    } cases[] = {
        {"Citt\xe0", QString::fromUtf8("Città"), "Citt\xe0"},                  // 8-bit, unchanged
        {"Citt\xc3\xa0", QString::fromUtf8("Città"), "Citt\xc3\xa0"},         // UTF-8, unchanged
        {"Citt\xe0", QString::fromUtf8("Città!"), "Citt\xc3\xa0!"},            // changed: typed text as UTF-8
        {"", QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        EXPECT_EQ(EncodeText(c.text, c.original), c.bytes);
    }
}

TEST(TextCodec, TextTypedForADataFileGoesAsWindows1252)
{
    // The refused field is the first character Windows-1252 lacks, or empty if all fit: "aΩb"
    // becomes "a?b" and reports Ω.
    struct Case {
        QString text;
        std::string original;
        std::string bytes;
        QString refused;
    } cases[] = {
        {QString::fromUtf8("Citt\u00e0"), "", "Citt\xe0", ""},
        {QString::fromUtf8("\u20ac 5 \u201cq\u201d \u0178"), "", "\x80 5 \x93q\x94 \x9f", ""},
        {QString::fromUtf8("Citt\u00e0"), "Citt\xc3\xa0", "Citt\xc3\xa0", ""},   // left as read from the file
        {QString::fromUtf8("Citt\u00e0!"), "Citt\xc3\xa0", "Citt\xe0!", ""},      // changed: the file's encoding
        {QString::fromUtf8("a\u03a9b"), "", "a?b", QString::fromUtf8("\u03a9")},
        {QString::fromUtf8("\U0001F600x"), "", "?x", QString::fromUtf8("\U0001F600")},   // one character, one '?'
        {QString(QChar(0x81)), "", "\x81", ""},   // an unassigned code, as read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncodeDataText(c.text, c.original), c.bytes);
        EXPECT_EQ(FirstNonDataCharacter(c.text), c.refused);
        // A replaced character cannot be read back from its '?', so only texts that fit are
        // checked for a round trip.
        if (c.refused.isEmpty()) {
            EXPECT_EQ(DecodeText(EncodeDataText(c.text)), c.text);
        }
    }
}

} // namespace
} // namespace talvoro
