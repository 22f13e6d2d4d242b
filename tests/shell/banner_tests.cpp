// The dialog's banner: made by our operators at the size the dialog shows it.

#include <gtest/gtest.h>

#include <set>

#include "shell/banner.h"

namespace zf {
namespace {

TEST(Banner, IsAnOpaqueTexturedPictureWithLightLettering)
{
    const PixelImage banner = makeBanner();
    ASSERT_EQ(banner.size(), (Vector2i{394, 25}));
    std::set<int> reds;
    int light = 0;
    for (std::size_t i = 0; i < banner.pixelCount(); ++i) {
        const Rgba8 p = banner.pixels()[i];
        EXPECT_EQ(p.a, 255) << i;
        reds.insert(p.r);
        light += p.g > 200;
    }
    EXPECT_GT(reds.size(), 40u) << "a gradient with noise, not a flat colour";
    EXPECT_GT(light, 200) << "the name's pixels";
}

} // namespace
} // namespace zf
