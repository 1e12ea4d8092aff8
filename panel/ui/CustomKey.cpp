#include "panel/ui/CustomKey.h"

namespace talvoro {

CCustomKey* pCustomKey = nullptr;

CCustomKey::CCustomKey() : CMyFontDialog(IDD)
{
    setWindowTitle(QStringLiteral("Custom Key"));
}

} // namespace talvoro
