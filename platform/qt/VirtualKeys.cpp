/*
 * Maps the four offered hot-key codes to Qt keys; other codes give 0, no key.
 */
#include "platform/qt/VirtualKeys.h"

#include <Qt>

namespace talvoro {

int QtKeyFromVirtualKey(int vk)
{
    switch (vk) {
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_AltGr;
    case VK_F11: return Qt::Key_F11;
    case VK_F12: return Qt::Key_F12;
    default: return 0;
    }
}

} // namespace talvoro
