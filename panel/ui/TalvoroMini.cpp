#include "panel/ui/TalvoroMini.h"

namespace talvoro {

CTalvoroMini* pTalvoroMini = nullptr;

CTalvoroMini::CTalvoroMini() : CMyFontDialog(IDD)
{
}

} // namespace talvoro
