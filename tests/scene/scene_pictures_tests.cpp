// End-to-end pictures: what a few scenes draw, checked against what their geometry says.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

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

// The bounding box of the pixels brighter than `threshold`: left, right, bottom, top.
std::array<int, 4> brightBox(const std::vector<Rgba8>& pixels, Vector2i size, int threshold = 100)
{
    std::array<int, 4> box{size.x, -1, size.y, -1};
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            if (test::brightness(test::pixelAt(pixels, size, x, y)) > threshold) {
                box[0] = std::min(box[0], x);
                box[1] = std::max(box[1], x);
                box[2] = std::min(box[2], y);
                box[3] = std::max(box[3], y);
            }
    return box;
}

// A cube 2 long along y bent onto a straight path along x: a straight copy lying along x,
// of unchanged cross-section. Under a transform that scales by 2 the copy is twice as large
// (the program undoes the modelview with its true inverse, not the inverse of a rigid motion).
TEST_F(ScenePicturesTest, AWireAlongAStraightPathIsAStraightCopy)
{
    for (const float scale : {1.0f, 2.0f}) {
        const std::string s = std::to_string(scale);
        const auto project = load(test::cameraOver("      SceneTransform\n"
                                                   "        scale = (" + s + ", " + s + ", " + s + ")\n"
                                                   "        Fog\n"
                                                   "          fogMode = 9729\n"
                                                   "          fogStart = 50\n"
                                                   "          fogEnd = 100\n"
                                                   "          Material\n"
                                                   "            emission = #ffffffff\n"
                                                   "            SetTexture\n"
                                                   "              wrapS = 10497\n"
                                                   "              wrapT = 10497\n"
                                                   "              SceneWireDeform\n"
                                                   "                mapAxis = (0, 1, 0)\n"
                                                   "                upAxis = (0, 0, 1)\n"
                                                   "                uLength = 1\n"
                                                   "                resolution = 16\n"
                                                   "                splineValueRange = (-1, 1)\n"
                                                   "                tangentDelta = 0.01\n"
                                                   "                scale = 1\n"
                                                   "                MeshToScene\n"
                                                   "                  Cube\n"
                                                   "                    segments = (2, 9, 2)\n"
                                                   "                    size = (0.5, 2, 0.5)\n"
                                                   "                SplineLine\n"
                                                   "                  direction = (1, 0, 0)\n"
                                                   "              BitmapToRender\n"
                                                   "                magFilter = 9729\n"
                                                   "                Rect\n"
                                                   "                  size = (256, 256)\n"
                                                   "                  color = #ffffffff\n"));
        const Vector2i size{64, 64};
        const std::array<int, 4> box = brightBox(drawScene(*project, size), size);
        // The face nearest the eye: 2 x 0.5 units times the scale, at depth 5 - 0.25 x scale,
        // where the half height of the view is half that depth.
        const double pixelsPerUnit = 32 / ((5 - 0.25 * scale) * 0.5);
        const double halfLength = scale * pixelsPerUnit, halfThickness = 0.25 * scale * pixelsPerUnit;
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        EXPECT_NEAR(box[0], 32 - halfLength, 1.5);
        EXPECT_NEAR(box[1], 31 + halfLength, 1.5);
        EXPECT_NEAR(box[2], 32 - halfThickness, 1.5);
        EXPECT_NEAR(box[3], 31 + halfThickness, 1.5);
    }
}

// A row of white cubes going away from the camera in linear fog: each further copy is darker.
TEST_F(ScenePicturesTest, FogDarkensFartherCopies)
{
    const auto project = load(test::cameraOver("      Fog\n"
                                               "        fogMode = 9729\n"
                                               "        fogColor = #000000ff\n"
                                               "        fogStart = 4\n"
                                               "        fogEnd = 16\n"
                                               "        SceneTransform\n"
                                               "          translation = (-1.5, 0, 0)\n"
                                               "          scale = (1, 1, 1)\n"
                                               "          SceneMultiply\n"
                                               "            instanceCount = 4\n"
                                               "            stepTranslation = (1, 0, -3)\n"
                                               "            stepScale = (1, 1, 1)\n"
                                               "            MeshToScene\n"
                                               "              Cube\n"
                                               "                segments = (2, 2, 2)\n"
                                               "                size = (0.5, 0.5, 0.5)\n"));
    const Vector2i size{128, 128};
    const std::vector<Rgba8> pixels = drawScene(*project, size);
    int previous = 3 * 255 + 1;
    for (int k = 0; k < 4; ++k) {
        // Copy k's front face centre: x = -1.5 + k at depth 5 + 3k - 0.25 from the eye.
        const double depth = 5 + 3 * k - 0.25;
        const double ndc = (-1.5 + k) / (depth * 0.5);
        const int x = static_cast<int>(64 + 64 * ndc);
        const int b = test::brightness(test::pixelAt(pixels, size, x, 64));
        EXPECT_GT(b, 0) << "copy " << k << " is drawn";
        EXPECT_LT(b, previous) << "copy " << k << " is darker than the one before";
        previous = b;
    }
}

// A lit torus facing the camera, its light off to the right: of the two outer rims, the one
// whose normals face the light is bright and the other is dark. (With a negative ring sweep
// the torus's normals point out of the tube.)
TEST_F(ScenePicturesTest, ALitTorusIsBrighterOnTheSideFacingItsLight)
{
    const auto project = load(test::cameraOver("      SceneAdd\n"
                                               "        SceneTransform\n"
                                               "          translation = (4, 0, 1)\n"
                                               "          scale = (1, 1, 1)\n"
                                               "          PointLight\n"
                                               "            diffuseColor = #ffffffff\n"
                                               "            intensity = (1, 1, 1)\n"
                                               "            attenuation = (1, 0, 0)\n"
                                               "            lightOn = 1\n"
                                               "        Material\n"
                                               "          diffuse = #ffffffff\n"
                                               "          MeshToScene\n"
                                               "            MeshSmoothNormals\n"
                                               "              smoothAngle = 90\n"
                                               "              Torus\n"
                                               "                segments = (48, 24)\n"
                                               "                radii = (1.5, 0.5)\n"
                                               "                sweep = (-360, 360)\n"));
    const Vector2i size{128, 128};
    const std::vector<Rgba8> pixels = drawScene(*project, size);
    // The outer rims at x = +-1.9, near depth 5: 1.9 / 2.5 of the half width from the centre.
    const int right = test::brightness(test::pixelAt(pixels, size, 64 + 48, 64));
    const int left = test::brightness(test::pixelAt(pixels, size, 64 - 49, 64));
    EXPECT_GT(right, 300);
    EXPECT_LT(left, 60);
    // The inner rim on the left faces the light too.
    EXPECT_GT(test::brightness(test::pixelAt(pixels, size, 64 - 27, 64)), 300);
}

// A plane facing the camera under a light at the eye (a light sits at the origin of its place
// in the tree, so it is moved there), drawn by the normal mapper: a flat
// normal map gives an even picture, a bumpy one a varied picture. Without a Fog node the
// program's linear fog uses GL's defaults (end 1), so a plane 5 units away is all black.
TEST_F(ScenePicturesTest, NormalMappingShowsTheBumpsAndNeedsFogSetUp)
{
    struct Case {
        const char* what;
        const char* normalMap;
        bool fog;
        double minSpread, maxSpread;
        bool black;
    };
    const char* const flat = "              Rect\n"
                             "                size = (256, 256)\n"
                             "                color = #8080ffff\n";
    const char* const bumpy = "              NormalMap\n"
                              "                strength = 60\n"
                              "                PerlinNoise\n"
                              "                  persistence = 150\n"
                              "                  octaves = 5\n"
                              "                  seed = 3\n"
                              "                  highColor = #ffffffff\n";
    const Case cases[] = {
        {"flat map", flat, true, 0, 3, false},
        {"bumpy map", bumpy, true, 8, 1000, false},
        {"bumpy map without fog", bumpy, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        std::string scene = "    Camera\n"
                            "      eye = (0, 0, -5)\n"
                            "      fieldOfView = 45\n"
                            "      zoom = (1, 1)\n"
                            "      aspect = 1\n"
                            "      clearMask = 3\n"
                            "      nearPlane = 1\n"
                            "      farPlane = 100\n"
                            "      SceneAdd\n"
                            "        SceneTransform\n"
                            "          translation = (0, 0, -5)\n"
                            "          scale = (1, 1, 1)\n"
                            "          PointLight\n"
                            "            diffuseColor = #ffffffff\n"
                            "            intensity = (1, 1, 1)\n"
                            "            attenuation = (1, 0, 0)\n"
                            "            lightOn = 1\n";
        scene += c.fog ? "        Fog\n          fogMode = 9729\n          fogStart = 50\n          fogEnd = 100\n"
                       : "        SceneAdd\n";
        scene += "          SceneNormalMapper\n"
                 "            MeshToScene\n"
                 "              MeshCalcTBNSpace\n"
                 "                Plane\n"
                 "                  segments = (2, 2)\n"
                 "                  size = (3, 3)\n"
                 "            BitmapToRender\n"
                 "              magFilter = 9729\n"
                 "              Rect\n"
                 "                size = (256, 256)\n"
                 "                color = #ffffffff\n"
                 "            BitmapToRender\n"
                 "              magFilter = 9729\n";
        scene += c.normalMap;
        const auto project = load("  view: SceneToRender\n" + scene);
        const Vector2i size{64, 64};
        const std::vector<Rgba8> pixels = drawScene(*project, size);
        // The plane covers the middle third of the frame and more: sample the middle 16 x 16.
        double sum = 0, sumSquares = 0;
        int brightest = 0;
        for (int y = 24; y < 40; ++y)
            for (int x = 24; x < 40; ++x) {
                const int b = test::brightness(test::pixelAt(pixels, size, x, y));
                sum += b;
                sumSquares += double(b) * b;
                brightest = std::max(brightest, b);
            }
        const double mean = sum / 256, spread = std::sqrt(std::max(0.0, sumSquares / 256 - mean * mean));
        SCOPED_TRACE(c.what);
        if (c.black) {
            EXPECT_EQ(brightest, 0);
            continue;
        }
        EXPECT_GT(mean, 100) << "the plane is lit";
        EXPECT_GE(spread, c.minSpread);
        EXPECT_LE(spread, c.maxSpread);
    }
}

} // namespace
} // namespace zf
