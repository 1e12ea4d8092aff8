#include "scanning/ui/Scan.h"

namespace talvoro {

CScan* pScan = nullptr;

CScan::CScan() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
