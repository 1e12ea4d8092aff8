/*
 * Turns one schedule and a day interval into a run of dated list entries. GenerateRecurrence fixes
 * the start date at the requested time, then moves a UTC time forward by whole steps, formatting a
 * record for each ticked weekday and replacing entries that clash by key or description.
 */
#include "scanning/SkedRecurrence.h"

#include "scanning/SkedList.h"

namespace talvoro {

namespace {

constexpr int kDateLength = 8;

} // namespace

long long RecurrenceDays(std::time_t start, std::time_t end)
{
    return static_cast<long long>((end - start) / kSkedSecondsPerDay);
}

int GenerateRecurrence(SkedList& list, const SkedRecurrence& series, const std::function<void(long long)>& progress)
{
    if (series.interval < 1 || series.timeText.size() != 4)
        return 0;
    const auto timeOfDay = SkedKeyToTime("19700101" + series.timeText);
    if (!timeOfDay)
        return 0;
    // The double modulo rounds down to midnight even for a start before 1970, where a plain
    // remainder would be negative.
    std::time_t c = series.start - ((series.start % kSkedSecondsPerDay) + kSkedSecondsPerDay) % kSkedSecondsPerDay + *timeOfDay;
    const std::time_t step = static_cast<std::time_t>(series.interval) * kSkedSecondsPerDay;
    int made = 0;
    long long offset = 0;
    for (long long n = 1;; ++n) {
        if (progress)
            progress(offset);
        if (offset != 0) {
            if (c > kSkedTimeLimit - step)
                break;
            c += step;
        }
        offset += series.interval;
        if (c > series.end || c >= kSkedTimeLimit)
            break;
        std::tm tm{};
        gmtime_r(&c, &tm);
        // tm_wday counts from Sunday as 0, so Sunday maps to 6 and Monday to 0. Skipped days still
        // use up a number n.
        if (!series.weekdays[static_cast<std::size_t>((tm.tm_wday + 6) % 7)])
            continue;
        SkedRecord record = series.record;
        record.key = SkedTimeToKey(c).substr(0, kDateLength) + series.timeText;
        record.description += " r->" + std::to_string(n);
        if (const int same = list.FindKey(record.key); same >= 0)
            list.Remove(same);
        if (const int same = list.FindDescription(record.description); same >= 0)
            list.Remove(same);
        list.Select(list.Add(FormatSkedRecord(record)));
        ++made;
    }
    return made;
}

} // namespace talvoro
