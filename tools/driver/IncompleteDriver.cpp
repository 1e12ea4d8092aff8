// Driver libraries that lack entry points, for tests of the binding.
// TALVORO_MINIMAL_DRIVER: only the mandatory entry points (a library the
// program accepts and whose other calls it must skip).
// Otherwise: a library without DrvSendCommand, DrvGetBuffRx and
// DrvIsConnected, which the program must refuse.

#include "link/DriverAbi.h"

#include <atomic>

namespace {
std::atomic<int> g_sent{0};
}

extern "C" {

int DrvInit(const DrvHost*, int, int, int)
{
    return 1;
}

void DrvStop(void) {}

#ifdef TALVORO_MINIMAL_DRIVER
int DrvSendCommand(const unsigned char*, int)
{
    return ++g_sent;
}

const unsigned char* DrvGetBuffRx(long)
{
    return nullptr;
}

int DrvIsConnected(void)
{
    return 1;
}
#else
void DrvSetup(const DrvHost*, int) {}
int DrvIsSupportPTT(void)
{
    return 1;
}
#endif

} // extern "C"
