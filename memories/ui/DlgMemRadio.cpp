#include "memories/ui/DlgMemRadio.h"

namespace talvoro {

CDlgMemRadio* pDlgMemRadio = nullptr;

CDlgMemRadio::CDlgMemRadio() : CMyFontDialog(IDD)
{
    setWindowTitle(QStringLiteral("Talvoro - Radio Memories"));
}

} // namespace talvoro
