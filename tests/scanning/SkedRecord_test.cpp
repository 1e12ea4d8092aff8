/*
 * Checks the text form of one schedule: a record is formatted to a '~'-separated line and parsed
 * back, and the frequency texts and minute keys such a line holds are converted both ways. Parsing
 * returns an optional, so the tests can tell a line that is no record from one whose odd fields
 * merely fall back to 0 or false. The tests share no state.
 */
#include "scanning/SkedRecord.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(SkedRecordTest, ARecordIsWrittenAsTwelveFieldsAndReadsBackTheSame)
{
    SkedRecord r;
    r.key = "202612312359";
    r.description = "net~morning";
    r.freqA = 14250000;
    r.modeA = "USB";
    r.narrowA = true;
    r.freqB = 7050000;
    r.modeB = "CW";
    r.split = true;
    r.vfoA = false;
    r.record = kSkedRecordSql;
    r.minutes = 5;
    const std::string line = FormatSkedRecord(r);
    EXPECT_EQ(line, "202612312359 ~ net morning ~ 14.250.000 ~ USB ~ ON ~ 7.050.000 ~ CW ~ OFF ~ SPLIT ~ VFO B ~ 2 ~ 5 ~ ");
    // The '~' went out as a blank, since in the line it would end the field early, so the record
    // has to be changed before it can equal what is read back.
    r.description = "net morning";
    EXPECT_EQ(ParseSkedRecord(line), r);

    // Spaces before the key are not kept, so what is written reads back.
    const auto spaced = ParseSkedRecord("  " + line);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->key, r.key);
    EXPECT_EQ(ParseSkedRecord(FormatSkedRecord(*spaced)), spaced);
}

TEST(SkedRecordTest, FieldsAreReadAsTheFileHoldsThem)
{
    // When record is false the loop goes on to the next case, so the members after it are not
    // compared.
    struct Case {
        const char* line;
        bool record;       // a record at all
        int option;
        int minutes;
        bool vfoA;
        bool narrowA;
    };
    const Case cases[] = {
        // Ten fields: no recording.
        {"202601010000 ~ a ~ 1.000 ~ lsb ~ on ~ 0 ~  ~ OFF ~ nosplit ~ vfo a ~ ", true, 0, 0, true, true},
        // Eleven: the option alone.
        {"202601010000 ~ a ~ 1.000 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 1 ~ ", true, 1, 0, true, false},
        // Option out of range and negative minutes read as 0.
        {"202601010000 ~ a ~ 1 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ x ~ 3 ~ -4 ~ ", true, 0, 0, false, false},
        {"202601010000 ~ a ~ 1 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ -1 ~ 12 ~ ", true, 0, 12, true, false},
        // The VFO field without its '~': not a record.
        {"202601010000 ~ a ~ 1 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A", false, 0, 0, true, false},
        {"202601010000 ~ a ~ ", false, 0, 0, true, false},
        {"", false, 0, 0, true, false},
        {"~~~~~~~~~~~~~~", true, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = ParseSkedRecord(c.line);
        ASSERT_EQ(r.has_value(), c.record);
        if (!r)
            continue;
        EXPECT_EQ(r->record, c.option);
        EXPECT_EQ(r->minutes, c.minutes);
        EXPECT_EQ(r->vfoA, c.vfoA);
        EXPECT_EQ(r->narrowA, c.narrowA);
    }
    EXPECT_EQ(ParseSkedRecord("202601010000 ~ a ~ 1.296.500.000 ~ FM ~ OFF ~ 0 ~ FM ~ OFF ~ SPLIT ~ VFO A ~ ")->freqA,
              1296500000);
}

TEST(SkedRecordTest, FrequencyTextsGroupByThree)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {14250000, "14.250.000"}, {469999999, "469.999.999"}};
    for (const auto& [hz, text] : cases) {
        EXPECT_EQ(FormatSkedFrequency(hz), text);
        EXPECT_EQ(ParseSkedFrequency(text), hz);
    }
    EXPECT_EQ(ParseSkedFrequency("14.250.000x"), 14250000);
    EXPECT_EQ(ParseSkedFrequency("abc"), 0);
    // Too many digits stop at 999999999999999 instead of overflowing the 64-bit result.
    EXPECT_EQ(ParseSkedFrequency("99999999999999999999999"), 999999999999999);
}

TEST(SkedRecordTest, KeysAreUtcDatesAndMinutes)
{
    EXPECT_EQ(SkedKeyToTime("197001010000"), std::time_t{0});
    EXPECT_EQ(SkedKeyToTime("202603290130"), std::time_t{1774747800});   // a daylight-saving night in Europe
    // The last valid minute, 23:59 on 31 December 9999, lies 60 seconds before the limit, which is
    // thus the first second of the year 10000.
    EXPECT_EQ(SkedKeyToTime("999912312359"), kSkedTimeLimit - 60);
    // The day may be up to 31 whatever the month, so 31 February is accepted and runs three days
    // past the 28th, to 3 March.
    EXPECT_EQ(SkedKeyToTime("202602310000"), SkedKeyToTime("202603030000"));   // the calendar's conversion
    for (const char* bad : {"196912312359", "202613010000", "202600010000", "202601320000", "202601012400",
                            "202601010060", "2026010100", "20260101 000", "abcdefghijkl", "-20260101000"})
        EXPECT_FALSE(SkedKeyToTime(bad)) << bad;
    EXPECT_EQ(SkedTimeToKey(1774747800), "202603290130");
}

} // namespace
} // namespace talvoro
