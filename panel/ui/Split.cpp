#include "panel/ui/Split.h"

namespace talvoro {

CSplit* pSplit = nullptr;

CSplit::CSplit() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
