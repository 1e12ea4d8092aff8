#pragma once
// A series of schedules from the one in the editor: one every interval days
// from the start date up to the end date-time, on the ticked weekdays, each
// at the schedule's time and described " r->N" with the step's number N.

#include "scanning/SkedRecord.h"

#include <array>
#include <ctime>
#include <functional>
#include <string>

namespace talvoro {

class SkedList;

inline constexpr std::time_t kSkedSecondsPerDay = 86400;
// The end date the dialog proposes: so many days after the start.
inline constexpr long long kRecurrenceDefaultDays = 30;

struct SkedRecurrence {
    SkedRecord record;          // the fields of every schedule (key and description replaced)
    std::string timeText;       // "%H%M"
    std::time_t start = 0;      // the editor's date, with its time of day
    std::time_t end = 0;        // the end date-time
    long long interval = 1;     // days
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true};   // Monday to Sunday
};

// The whole days from start to end, towards zero.
long long RecurrenceDays(std::time_t start, std::time_t end);

// Adds the series to the list: a schedule of the same key or the same
// description (without regard to case) is replaced. progress is told the
// day offset of each step. Nothing is made beyond the end or the year 9999.
// Returns the number of schedules made.
int GenerateRecurrence(SkedList& list, const SkedRecurrence& series,
                       const std::function<void(long long)>& progress = {});

} // namespace talvoro
