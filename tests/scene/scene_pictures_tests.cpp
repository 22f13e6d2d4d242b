// End-to-end pictures: what a few scenes draw, checked against what their geometry says.

#include <cmath>

#include "scene_fixture.h"

namespace zf {
namespace {

class ScenePicturesTest : public test::SceneTest {};

// A 2 x 2 x 2 cube at the origin seen from (0, 0, 5): its front face at z = 1 projects to
// x, y in [-1/4, 1/4] of the near plane's extent, which the 45-degree whole angle makes
// tan(45 deg) / 2 = 0.5 half high at distance 1. In pixels of a 64 x 64 frame: the square
// from 32 - 32 * 0.25 / 0.5 ... etc. Without lights the cube shows its emission: white.
TEST_F(ScenePicturesTest, ACubeCoversItsProjectedSquare)
{
    const auto project = load(test::cameraOver("      MeshToScene\n"
                                               "        Cube\n"
                                               "          segments = (2, 2, 2)\n"
                                               "          size = (2, 2, 2)\n"));
    const Vector2i size{64, 64};
    const std::vector<Rgba8> pixels = drawScene(*project, size);
    // The front face at distance 4 from the eye: half extent 1 / 4 on the near plane (distance
    // 1), out of a half height of tan(45 deg) / 2 on it.
    const double halfHeightAtNear = std::tan(45 * 3.1416 / 180) / 2;
    const double edge = (1.0 / 4.0) / halfHeightAtNear; // in normalised device units
    const int lo = static_cast<int>(std::ceil(32 - 32 * edge)), hi = static_cast<int>(std::floor(32 + 32 * edge)) - 1;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const bool inside = x >= lo && x <= hi && y >= lo && y <= hi;
            const bool onEdge = x == lo - 1 || x == hi + 1 || y == lo - 1 || y == hi + 1;
            if (onEdge)
                continue;
            EXPECT_EQ(test::brightness(test::pixelAt(pixels, size, x, y)), inside ? 3 * 255 : 0)
                << "pixel (" << x << ", " << y << ")";
        }
}

} // namespace
} // namespace zf
