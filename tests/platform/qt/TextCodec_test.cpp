#include "platform/qt/TextCodec.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(TextCodec, ValidUtf8IsReadAsUtf8OtherBytesAsWindows1252)
{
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

} // namespace
} // namespace talvoro
