#include "scanning/ui/Skeds.h"

namespace talvoro {

CSkeds* pSkeds = nullptr;

CSkeds::CSkeds() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
