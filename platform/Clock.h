#pragma once
// The program's millisecond clock: steady, counted from an arbitrary start.

#include <chrono>

namespace talvoro {

inline long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace talvoro
