/*
 * Default date text for the window, in the C locale's "%x" form.
 */
#include "panel/PanelHost.h"

namespace talvoro {

std::string PanelHost::FormatDate(const std::tm& time) const
{
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%x", &time);
    return std::string(text, n);
}

} // namespace talvoro
