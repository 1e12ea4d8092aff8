#include "panel/ui/AboutBox.h"

namespace talvoro {

CAboutBox* pAboutBox = nullptr;

CAboutBox::CAboutBox() : CTabPageSSL(IDD)
{
}

void CAboutBox::ShowRunTime(int minutes)
{
    m_nRunTime = minutes;
}

} // namespace talvoro
