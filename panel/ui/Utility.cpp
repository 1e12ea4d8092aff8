#include "panel/ui/Utility.h"

namespace talvoro {

CUtility* pUtility = nullptr;

CUtility::CUtility() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
