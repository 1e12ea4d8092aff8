#include "panel/ui/Scale.h"

namespace talvoro {

CScale* pScale = nullptr;

CScale::CScale() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
