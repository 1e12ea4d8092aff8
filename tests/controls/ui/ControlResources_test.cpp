#include "controls/ui/ControlResources.h"

#include <QIcon>
#include <QPixmap>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace talvoro {
namespace {

// The image plug-ins of the system mapped into this process.
int ImagePluginsLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    const std::string s = text.str();
    int count = 0;
    for (std::size_t at = s.find("imageformats/"); at != std::string::npos; at = s.find("imageformats/", at + 1))
        ++count;
    return count;
}

// The pictures come whole from the resources, read by the PNG reader alone:
// no image plug-in of the system is loaded for them, and a second load of one
// shares the first one's pixels.
TEST(ControlResources, PicturesLoadWithoutTheSystemsImagePlugins)
{
    const int before = ImagePluginsLoaded();
    for (const int id : {219, 220, 221, 222, 252, 253, 254, 285, 286, 287, 288}) {
        const QPixmap p = LoadBitmapResource(id);
        ASSERT_FALSE(p.isNull()) << id;
        EXPECT_EQ(LoadBitmapResource(id).cacheKey(), p.cacheKey()) << id;
    }
    EXPECT_TRUE(LoadBitmapResource(1).isNull());
    EXPECT_TRUE(LoadIconResource(1).isNull());
    EXPECT_EQ(ImagePluginsLoaded(), before);
}

} // namespace
} // namespace talvoro
