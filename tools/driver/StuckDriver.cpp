// A driver library whose DrvSendCommand does not return until the test calls
// StuckDriverRelease (never, unless a test does): a radio driver that hangs.
// StuckDriverCalls tells how many sends have begun; a program run by a test
// also creates the file TALVORO_STUCK_DRIVER_MARK names when a send begins.

#include "link/DriverAbi.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
// Plain atomics: nothing to destroy at exit while a send still waits.
std::atomic<int> g_calls{0};
std::atomic<bool> g_released{false};
} // namespace

extern "C" {

int DrvInit(const DrvHost*, int, int, int)
{
    return 1;
}

void DrvStop(void) {}

int DrvSendCommand(const unsigned char*, int length)
{
    ++g_calls;
    if (const char* mark = std::getenv("TALVORO_STUCK_DRIVER_MARK"))
        if (FILE* f = std::fopen(mark, "w"))
            std::fclose(f);
    while (!g_released.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return length;
}

const unsigned char* DrvGetBuffRx(long)
{
    return nullptr;
}

int DrvIsConnected(void)
{
    return 1;
}

TALVORO_DRIVER_EXPORT int StuckDriverCalls(void)
{
    return g_calls.load();
}

TALVORO_DRIVER_EXPORT void StuckDriverRelease(void)
{
    g_released.store(true);
}

} // extern "C"
