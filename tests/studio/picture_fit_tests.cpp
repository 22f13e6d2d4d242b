// The studio's picture: the demo's shape exactly, as large as the free area allows.

#include <gtest/gtest.h>

#include "studio/picture_fit.h"

namespace zf {
namespace {

TEST(PictureFit, KeepsTheDemosShapeExactly)
{
    const struct {
        Vector2i area, demo, expected;
    } cases[] = {
        {{890, 520}, {1280, 720}, {880, 495}},   // width-bound: 55 steps of 16:9
        {{1280, 400}, {1280, 720}, {704, 396}},  // height-bound: 44 steps
        {{1280, 720}, {1280, 720}, {1280, 720}}, // the demo's own size
        {{640, 480}, {1024, 768}, {640, 480}},   // 4:3
        {{15, 100}, {1280, 720}, {0, 0}},        // not one step fits
        {{0, 100}, {1280, 720}, {0, 0}},
        {{800, 600}, {0, 720}, {0, 0}},
        {{1000, 1000}, {1366, 768}, {1000, 562}}, // 683:384 has no small steps: nearest pixels
    };
    for (const auto& c : cases) {
        const Vector2i fitted = fitPicture(c.area, c.demo);
        EXPECT_EQ(fitted, c.expected) << c.area.x << "x" << c.area.y << " for " << c.demo.x << "x" << c.demo.y
                                      << ": " << fitted.x << "x" << fitted.y;
        EXPECT_LE(fitted.x, c.area.x);
        EXPECT_LE(fitted.y, c.area.y);
    }
}

} // namespace
} // namespace zf
