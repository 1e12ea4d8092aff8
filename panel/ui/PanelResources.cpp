#include "panel/ui/PanelResources.h"

#include "controls/ui/ControlResources.h"

static void InitPanelResources()
{
    // The resources of a static library must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(Panel);
        return true;
    }();
    (void)done;
}

namespace talvoro {

namespace {
constexpr int kProgramIcon = 128;
constexpr int kProgramPicture = 154;
} // namespace

QIcon ProgramIcon()
{
    InitPanelResources();
    return LoadIconResource(kProgramIcon);
}

QPixmap ProgramPicture()
{
    InitPanelResources();
    return LoadBitmapResource(kProgramPicture);
}

} // namespace talvoro
