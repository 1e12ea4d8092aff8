#include "scanning/ui/ScanSoft.h"

namespace talvoro {

CScanSoft* pScanSoft = nullptr;

CScanSoft::CScanSoft() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
