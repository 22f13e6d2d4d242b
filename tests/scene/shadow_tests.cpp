// Shadows of a SpotLight: a cube between the light and a plane darkens the plane inside the
// cube's silhouette as seen from the light, computed here from the geometry, and leaves it as
// the same scene with the shadow off draws it outside; four shadow-casting lights
// (more than the normal mapper's program takes) draw without a GL error.

#include <cmath>
#include <string>

#include "render/render_texture.h"
#include "scene/camera.h"
#include "scene/scene_to_render.h"
#include "scene/spot_light.h"
#include "scene_fixture.h"

namespace zf {
namespace {

class ShadowTest : public test::SceneTest {};

// The scene, all on the -z side of the origin, seen from the camera at (0, 0, -10): a 12 x 12
// plane in z = 0 facing it, a unit cube centred on (0, 0, -2) and a spot light at L, aimed at
// the origin.
const Vector3 lightAt{2, 1, -8};
const Vector3 cameraAt{0, 0, -10};

std::string shadowScene(int castShadow, int lights = 1)
{
    std::string spots;
    for (int i = 0; i < lights; ++i)
        spots += "        SceneTransform\n"
                 "          translation = (2, 1, -8)\n"
                 "          SpotLight\n"
                 "            direction = (-2, -1, 8)\n"
                 "            cutoff = 45\n"
                 "            exponent = 0\n"
                 "            castShadow = " + std::to_string(castShadow) + "\n"
                 "            shadowMapSize = 512\n"
                 "            nearPlane = 1\n"
                 "            farPlane = 20\n";
    return "  view: SceneToRender\n"
           "    Camera\n"
           "      eye = (0, 0, -10)\n"
           "      target = (0, 0, 0)\n"
           "      fieldOfView = 45\n"
           "      aspect = 1\n"
           "      nearPlane = 1\n"
           "      farPlane = 100\n"
           "      SceneAdd\n" +
           spots +
           "        MeshToScene\n"
           "          Plane\n"
           "            segments = (2, 2)\n"
           "            size = (12, 12)\n"
           "        SceneTransform\n"
           "          translation = (0, 0, -2)\n"
           "          MeshToScene\n"
           "            Cube\n";
}

// Whether the segment from a to b passes through the unit cube about (0, 0, -2) (slab test).
bool segmentHitsCube(const Vector3& a, const Vector3& b)
{
    double enter = 0, leave = 1;
    const double from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const double low[3] = {-0.5, -0.5, -2.5}, high[3] = {0.5, 0.5, -1.5};
    for (int k = 0; k < 3; ++k) {
        const double d = to[k] - from[k];
        if (std::abs(d) < 1e-12) {
            if (from[k] < low[k] || from[k] > high[k])
                return false;
            continue;
        }
        double t0 = (low[k] - from[k]) / d, t1 = (high[k] - from[k]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// The point of the plane z = 0 seen through pixel position (x, y) of a size x size frame: the
// camera's half height at distance d is tan(fieldOfView) / 2 x d, and looking along +z with
// up +y puts +x on the left of the picture.
Vector3 planePointAt(double x, double y, int size)
{
    const double half = std::tan(45 * 3.1416 / 180) / 2 * 10;
    const double nx = x / size * 2 - 1, ny = y / size * 2 - 1;
    return {static_cast<float>(-nx * half), static_cast<float>(ny * half), 0};
}

enum class Seen { lit, shadow, unsure };

// From the corners of the pixel: in the cube's shadow, lit, or on an edge (or hidden behind
// the cube, or outside the cone), which the test leaves out.
Seen classify(int x, int y, int size)
{
    int shadowed = 0;
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        const Vector3 p = planePointAt(x + dx, y + dy, size);
        if (segmentHitsCube(cameraAt, p))
            return Seen::unsure;
        const Vector3 toPoint{p.x - lightAt.x, p.y - lightAt.y, p.z - lightAt.z};
        const double cosine = (toPoint.x * -2 + toPoint.y * -1 + toPoint.z * 8) /
                              (std::sqrt(double(toPoint.x * toPoint.x + toPoint.y * toPoint.y + toPoint.z * toPoint.z)) *
                               std::sqrt(69.0));
        if (cosine < std::cos(40 * 3.1416 / 180))
            return Seen::unsure;
        shadowed += segmentHitsCube(lightAt, p);
    }
    return shadowed == 4 ? Seen::shadow : shadowed == 0 ? Seen::lit : Seen::unsure;
}

// Against the same scene with the shadow off: inside the silhouette the plane keeps less
// than a third of its light, outside it is as bright as without a shadow.
TEST_F(ShadowTest, TheCubeShadowsThePlaneInsideItsSilhouetteFromTheLight)
{
    constexpr int size = 192;
    const auto shadowed = load(shadowScene(1));
    const std::vector<Rgba8> on = drawScene(*shadowed, {size, size});
    const auto plain = load(shadowScene(0));
    const std::vector<Rgba8> off = drawScene(*plain, {size, size});
    int litPixels = 0, shadowPixels = 0, changedLit = 0, brightShadow = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int withShadow = test::brightness(test::pixelAt(on, {size, size}, x, y));
            const int without = test::brightness(test::pixelAt(off, {size, size}, x, y));
            switch (classify(x, y, size)) {
            case Seen::lit:
                ++litPixels;
                changedLit += std::abs(withShadow - without) > 6;
                break;
            case Seen::shadow:
                ++shadowPixels;
                brightShadow += !(without > 90 && withShadow * 3 < without);
                break;
            case Seen::unsure:
                break;
            }
        }
    ASSERT_GT(shadowPixels, 400) << "the geometry puts a shadow in the picture";
    ASSERT_GT(litPixels, 10000);
    EXPECT_EQ(brightShadow, 0) << "of " << shadowPixels << " pixels in the shadow";
    // A map texel is larger than a pixel here, and the lookup filters between texels: the
    // edge may reach a pixel past the computed silhouette (3 of 34 759 on llvmpipe).
    EXPECT_LE(changedLit, litPixels / 1000) << "of " << litPixels << " lit pixels";
}

TEST_F(ShadowTest, FourShadowCastingLightsDrawAndCountAsFour)
{
    const auto project = load(shadowScene(1, 4));
    const std::vector<Rgba8> pixels = drawScene(*project, {48, 48});
    EXPECT_GT(test::brightness(test::pixelAt(pixels, {48, 48}, 4, 40)), 0) << "the plane is lit";
    const SceneRenderContext context = renderScene(test::first<Camera>(*project));
    EXPECT_EQ(context.lightCount, 4);
    for (int i = 0; i < 4; ++i) {
        const LightShadowRecord& light = context.lights[static_cast<std::size_t>(i)];
        ASSERT_TRUE(light.castsShadow && light.shadowTarget) << i;
        // The maps are pooled depth textures again once the scene is drawn: read plainly.
        GLint compare = -1;
        glBindTexture(GL_TEXTURE_2D, light.shadowTarget->depthTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(compare, GL_NONE) << i;
    }
}

TEST_F(ShadowTest, MapSizesAreClampedToWhatAMapCanBe)
{
    for (const auto& [asked, side] : {std::pair{0, 16}, std::pair{-5, 16}, std::pair{512, 512}, std::pair{1 << 30, 4096}})
        EXPECT_EQ(shadowMapSide(asked), side) << asked;
}

} // namespace
} // namespace zf
