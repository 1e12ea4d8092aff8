#include "audio/ui/AutoCQ.h"

namespace talvoro {

CAutoCQ* pAutoCQ = nullptr;

CAutoCQ::CAutoCQ() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
