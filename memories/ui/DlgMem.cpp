#include "memories/ui/DlgMem.h"

namespace talvoro {

CDlgMem* pDlgMem = nullptr;

CDlgMem::CDlgMem() : CMyFontDialog(IDD)
{
    setWindowTitle(QStringLiteral("Talvoro - Memories"));
}

} // namespace talvoro
