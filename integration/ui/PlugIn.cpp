#include "integration/ui/PlugIn.h"

namespace talvoro {

CPlugIn* pPlugIn = nullptr;

CPlugIn::CPlugIn() : CTabPageSSL(IDD)
{
}

} // namespace talvoro
