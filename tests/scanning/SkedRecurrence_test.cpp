/*
 * Checks how a series of schedules is generated into a list and how the schedules between two
 * times are deleted from it. GenerateRecurrence takes the date from the start and the time of day
 * from a separate text, steps by the interval up to the end, and returns how many schedules it
 * made. The weekdays then filter the steps. Both operations change the list in place, so each test
 * fills its own and reads it back.
 */
#include "scanning/SkedRecurrence.h"

#include "scanning/SkedList.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

using Lines = std::vector<std::string>;

// The key must be a valid one: the optional is dereferenced without a test, which is undefined for
// a key that is no date.
std::time_t At(const char* key)
{
    return *SkedKeyToTime(key);
}

SkedRecurrence Series(const char* start, const char* time, const char* end, long long interval)
{
    SkedRecurrence s;
    s.record.description = "net";
    s.record.freqA = 14250000;
    s.record.modeA = "USB";
    s.timeText = time;
    s.start = At(start);
    s.end = At(end);
    s.interval = interval;
    return s;
}

Lines ListTexts(const SkedList& list)
{
    Lines out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i).ListText());
    return out;
}

TEST(SkedRecurrenceTest, ThirtyDaysGiveThirtyOneSchedulesWhenTheEndTimeIsNotEarlier)
{
    struct Case {
        const char* time;
        int count;
    };
    // The date control holds 10:00; the end is 30 days later at 10:00.
    for (const Case c : {Case{"0900", 31}, Case{"1000", 31}, Case{"1001", 30}}) {
        SkedList list;
        SkedRecurrence s = Series("202612151000", c.time, "202701141000", 1);
        EXPECT_EQ(RecurrenceDays(s.start, s.end), 30);
        // The thirtieth step falls on 14 January, and the end is that day at 10:00. A schedule at
        // 09:00 or exactly 10:00 still fits, giving 31 with the start's own, while 10:01 is past
        // the end and gives 30.
        EXPECT_EQ(GenerateRecurrence(list, s), c.count) << c.time;
        ASSERT_EQ(list.Count(), c.count);
        // Over the month and the year's end, in UTC without any shift.
        EXPECT_EQ(list.At(0).ListText(), std::string("20261215") + c.time + " ~ net r->1");
        EXPECT_EQ(list.At(17).ListText(), std::string("20270101") + c.time + " ~ net r->18");
        // The last schedule made is left chosen, which is the last position since the list was
        // empty before.
        EXPECT_EQ(list.Selected(), c.count - 1);
        EXPECT_EQ(list.At(0).line, std::string("20261215") + c.time
                                       + " ~ net r->1 ~ 14.250.000 ~ USB ~ OFF ~ 0 ~  ~ OFF ~ NOSPLIT ~ VFO A ~ 0 ~ 0 ~ ");
    }
}

TEST(SkedRecurrenceTest, WeekdaysChooseTheStepsAndTheNumbersCountEveryStep)
{
    SkedList list;
    // Mondays, every 7 days from Monday 21 December 2026, across February of a leap year.
    SkedRecurrence weekly = Series("202612210000", "1200", "202803010000", 7);
    // The first flag is Monday. The last Monday in range is 28 February 2028, 434 days or 62 steps
    // after the start, so 63 schedules are made.
    weekly.weekdays = {true, false, false, false, false, false, false};
    EXPECT_EQ(GenerateRecurrence(list, weekly), 63);
    EXPECT_EQ(list.At(1).ListText(), "202612281200 ~ net r->2");
    EXPECT_EQ(list.At(62).ListText(), "202802281200 ~ net r->63");

    // Every 2 days on weekends only: the numbers show the skipped steps.
    SkedList weekend;
    SkedRecurrence s = Series("202612200000", "0800", "202701050000", 2);
    s.weekdays = {false, false, false, false, false, true, true};
    GenerateRecurrence(weekend, s);
    // 20 Dec Sunday (1), 22 Tue, 24 Thu, 26 Sat (4), 28 Mon, 30 Wed, 1 Jan Fri, 3 Jan Sun (8).
    EXPECT_EQ(ListTexts(weekend), (Lines{"202612200800 ~ net r->1", "202612260800 ~ net r->4",
                                         "202701030800 ~ net r->8"}));

    // No weekday ticked: nothing.
    SkedList none;
    s.weekdays = {};
    EXPECT_EQ(GenerateRecurrence(none, s), 0);
}

TEST(SkedRecurrenceTest, ASecondRunReplacesTheFirstAndTheStartReplacesItsMinute)
{
    SkedList list;
    // This one has the minute of the series' start but another description, while the next matches
    // the third step in both minute and description, apart from case. Both must give way, or the
    // list would hold more than the five generated.
    list.Select(list.Add("202612150900 ~ shown in the editor ~ 7.000.000 ~ CW ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ "
                         "VFO A ~ 0 ~ 0 ~ "));
    list.Add("202612170900 ~ NET R->3 ~ 7.000.000 ~ CW ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ ");
    const SkedRecurrence s = Series("202612150000", "0900", "202612200000", 1);
    GenerateRecurrence(list, s);
    const Lines first = ListTexts(list);
    EXPECT_EQ(first, (Lines{"202612150900 ~ net r->1", "202612160900 ~ net r->2", "202612170900 ~ net r->3",
                            "202612180900 ~ net r->4", "202612190900 ~ net r->5"}));
    GenerateRecurrence(list, s);
    // A repeated run finds its own schedules and replaces them, so nothing is doubled.
    EXPECT_EQ(ListTexts(list), first);
}

TEST(SkedRecurrenceTest, TheSeriesEndsAtTheEndDateAndBeforeTheYearTenThousand)
{
    SkedList list;
    // An interval longer than the period: the start's schedule alone.
    EXPECT_EQ(GenerateRecurrence(list, Series("202601010000", "0000", "202601100000", 30)), 1);
    SkedList last;
    // The steps fall on 25, 28 and 31 December, and the last is the end minute itself, which
    // counts. The next would lie beyond the year 9999.
    EXPECT_EQ(GenerateRecurrence(last, Series("999912250000", "2359", "999912312359", 3)), 3);
    EXPECT_EQ(last.At(2).key, "999912312359");
    SkedList huge;
    // The step is far larger than the range of valid dates, so the series has to stop there
    // without overflowing.
    EXPECT_EQ(GenerateRecurrence(huge, Series("999912250000", "2359", "999912312359", 2147483647)), 1);
    // A time that is no time of day makes nothing.
    SkedList bad;
    EXPECT_EQ(GenerateRecurrence(bad, Series("202601010000", "2460", "202602010000", 1)), 0);
}

TEST(SkedDeletionTest, SchedulesFromStartToEndAreDeletedBothEndsIncluded)
{
    const Lines keys = {"202601010000", "202601010001", "2026x1010002", "202601020000", "202601020001"};
    const auto fill = [&] {
        SkedList list;
        for (const std::string& k : keys)
            list.Add(k + " ~ d" + k + " ~ ");
        return list;
    };
    struct Case {
        const char* from;
        const char* to;
        Lines left;
    };
    // The key that is no date stays in every case, because it has no time to compare. It comes
    // last since the list orders keys as text and 'x' sorts after the digits. In the last case the
    // start is after the end, so nothing is deleted.
    const Case cases[] = {
        {"202601010001", "202601020000", {"202601010000", "202601020001", "2026x1010002"}},
        {"197001010000", "202612312359", {"2026x1010002"}},
        {"202601020000", "202601010001", {"202601010000", "202601010001", "202601020000", "202601020001",
                                          "2026x1010002"}},
    };
    for (const Case& c : cases) {
        SkedList list = fill();
        DeleteSkedsBetween(list, At(c.from), At(c.to));
        Lines left;
        for (int i = 0; i < list.Count(); ++i)
            left.emplace_back(list.At(i).key);
        EXPECT_EQ(left, c.left) << c.from << " " << c.to;
    }
    // Stopped after two positions: the rest stays.
    SkedList list = fill();
    int asked = 0;
    // The callback is asked before a position is handled, and the third question answers true. The
    // first two schedules are gone by then, and they are what the result counts.
    EXPECT_EQ(DeleteSkedsBetween(list, At("197001010000"), At("202612312359"), [&] { return ++asked > 2; }), 2);
    EXPECT_EQ(list.Count(), 3);
}

} // namespace
} // namespace talvoro
