#include "link/ui/TxRx.h"

namespace talvoro {

CTxRx* pTxRx = nullptr;

CTxRx::CTxRx() : CMyFontDialog(IDD)
{
    setWindowTitle(QStringLiteral("Talvoro - PTT"));
}

} // namespace talvoro
