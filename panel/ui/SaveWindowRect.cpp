#include "panel/ui/SaveWindowRect.h"

#include "core/Profile.h"

#include <QWidget>

namespace talvoro {

bool SaveWindowRect(const QWidget& window, CProfile& profile, const std::string& section)
{
    if (!window.isVisible() || window.isMinimized() || window.isMaximized())
        return false;
    const QRect r = window.frameGeometry();
    profile.WriteProfileInt(section, "Top", r.top());
    profile.WriteProfileInt(section, "Bottom", r.bottom() + 1);
    profile.WriteProfileInt(section, "Left", r.left());
    profile.WriteProfileInt(section, "Right", r.right() + 1);
    return true;
}

} // namespace talvoro
