#include "integration/ui/OnAir.h"

namespace talvoro {

COnAir* pOnAir = nullptr;

COnAir::COnAir() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
