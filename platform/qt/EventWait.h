#pragma once
// A turn of a message-running wait on the UI thread: the pending events run,
// or, with none pending, the thread sleeps until one comes or the time is up.

#include <chrono>

namespace talvoro {

// Gives back the time the turn took, rounded up to the microsecond.
std::chrono::microseconds WaitForEvent(std::chrono::microseconds max);

} // namespace talvoro
