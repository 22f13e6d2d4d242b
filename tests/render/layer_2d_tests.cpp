// Layer2D: where a layer lands for its size, position and pivot, and the pixels it covers.

#include "gl_fixture.h"
#include "render/layer_2d.h"
#include "render/render_merge.h"
#include "render/render_target.h"

namespace zf {
namespace {

// Checks 2D layers at two levels. The placement tests hand sizes, position and pivot straight to
// placeLayer and compare the edges it returns, which are fractions of the destination. The drawing
// tests load a small project in which a RenderMerge draws Layer2D nodes into a RenderTarget, then
// read the target's texture back and compare pixels. PlacementCase is one row of the table behind
// the first kind, and its text is attached to each check so that a failure names its row.
struct PlacementCase {
    const char* what;
    LayerPlacement placement;
    LayerRect expected;
};

TEST(LayerPlacement, EdgesFollowSizePositionAndPivot)
{
    // Position counts in parts of the destination, the pivot in parts of the layer. Half of a 64
    // wide destination spans 0.25 to 0.75, and position 0.25 moves that to 0.5 to 1. Pivot 0.5 on
    // a half-size layer shifts it left by 0.5 * 0.5 = 0.25, giving 0 to 0.5. The odd sizes expect
    // whole-pixel margins, equal on opposite edges: 25 of 101 and 13 of 51.
    const PlacementCase cases[] = {
        {"fits the destination", {{640, 480}, {256, 256}, {0, 0}, {0, 0}, {1, 1}, true}, {0, 1, 0, 1}},
        {"keeps the input's aspect: 720 wide and centred",
         {{1280, 720}, {512, 512}, {0, 0}, {0, 0}, {1, 1}, false},
         {280.0f / 1280, 1 - 280.0f / 1280, 0, 1}},
        {"half size, moved right by a quarter",
         {{64, 48}, {8, 8}, {0.25f, 0}, {0, 0}, {0.5f, 0.5f}, true},
         {0.5f, 1.0f, 0.25f, 0.75f}},
        {"pivot at the layer's right edge puts that edge on the position",
         {{100, 100}, {10, 10}, {0, 0}, {0.5f, 0}, {0.5f, 0.5f}, true},
         {0.0f, 0.5f, 0.25f, 0.75f}},
        {"odd margins round toward zero", {{101, 51}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, true}, {25.0f / 101, 1 - 25.0f / 101, 13.0f / 51, 1 - 13.0f / 51}},
    };
    for (const PlacementCase& c : cases) {
        LayerRect r;
        // The edges are compared only after placeLayer reports success, so a refused placement
        // ends the test here and r is not read.
        ASSERT_TRUE(placeLayer(c.placement, r)) << c.what;
        EXPECT_FLOAT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_FLOAT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom) << c.what;
        EXPECT_FLOAT_EQ(r.top, c.expected.top) << c.what;
    }
}

TEST(LayerPlacement, EmptySizesPlaceNothing)
{
    LayerRect r;
    EXPECT_FALSE(placeLayer({{0, 0}, {8, 8}, {0, 0}, {0, 0}, {1, 1}, true}, r)) << "no destination";
    // With the last flag false the width follows from the input's aspect, and an input 8 wide and
    // 0 high has none.
    EXPECT_FALSE(placeLayer({{64, 48}, {8, 0}, {0, 0}, {0, 0}, {1, 1}, false}, r)) << "no aspect";
}

// The placement tests above are plain TESTs because they only calculate; these need the GL fixture
// to load projects and read textures.
class Layer2DTest : public test::GlTest {};

// A white 512 x 512 bitmap laid with fitWidth 0 into a 1280 x 720 target: a centred square
// 720 pixels wide, black around it.
TEST_F(Layer2DTest, KeepsTheInputsAspectCentredInTheDestination)
{
    const std::unique_ptr<Project> project = load("  merge: RenderMerge\n"
                                                  "    RenderTarget\n"
                                                  "      renderToTexture = 1\n"
                                                  "      textureWidth = 1280\n"
                                                  "      textureHeight = 720\n"
                                                  "      clearMask = 3\n"
                                                  "      clearColor = #000000ff\n"
                                                  "    Layer2D\n"
                                                  "      size = (1, 1)\n"
                                                  "      tint = #ffffffff\n"
                                                  "      srcColorFactor = 1\n"
                                                  "      srcAlphaFactor = 1\n"
                                                  "      fitWidth = 0\n"
                                                  "      BitmapToRender\n"
                                                  "        magFilter = 9728\n"
                                                  "        Canvas\n"
                                                  "          width = 512\n"
                                                  "          height = 512\n"
                                                  "          color = #ffffffff\n");
    // The merge is the project's first root. A reference cast throws on a wrong type, so a changed
    // project fails here and not on a null pointer.
    auto& merge = dynamic_cast<RenderMerge&>(*project->roots[0]);
    const std::vector<Rgba8> pixels = test::readTexture(merge.getTexture(), 1280, 720);
    const Rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // First, middle and last row: the square must reach over the full height.
    for (int y : {0, 360, 719}) {
        const Rgba8* row = pixels.data() + static_cast<std::size_t>(y) * 1280;
        // The square is as wide as the target is high, 720, which leaves (1280 - 720) / 2 = 280
        // black columns on each side. White therefore runs from column 280 to 280 + 720 - 1 = 999.
        EXPECT_EQ(row[279], black) << "row " << y;
        EXPECT_EQ(row[280], white) << "row " << y;
        EXPECT_EQ(row[999], white) << "row " << y;
        EXPECT_EQ(row[1000], black) << "row " << y;
    }
}

TEST_F(Layer2DTest, DrawsNothingWithoutExactlyOneRenderInput)
{
    // Both layers would cover the whole target in white if they drew, so a single stray draw shows
    // against the clear colour. The first has a Canvas directly below it, without the
    // BitmapToRender used in the test above; the second has no input.
    const std::unique_ptr<Project> project = load("  merge: RenderMerge\n"
                                                  "    RenderTarget\n"
                                                  "      renderToTexture = 1\n"
                                                  "      textureWidth = 4\n"
                                                  "      textureHeight = 4\n"
                                                  "      clearMask = 1\n"
                                                  "      clearColor = #102030ff\n"
                                                  "    Layer2D\n"
                                                  "      size = (1, 1)\n"
                                                  "      tint = #ffffffff\n"
                                                  "      fitWidth = 1\n"
                                                  "      srcColorFactor = 1\n"
                                                  "      Canvas\n"
                                                  "        width = 4\n"
                                                  "        height = 4\n"
                                                  "        color = #ffffffff\n"
                                                  "    Layer2D\n"
                                                  "      size = (1, 1)\n"
                                                  "      tint = #ffffffff\n"
                                                  "      fitWidth = 1\n"
                                                  "      srcColorFactor = 1\n");
    auto& merge = dynamic_cast<RenderMerge&>(*project->roots[0]);
    for (const Rgba8& p : test::readTexture(merge.getTexture(), 4, 4))
        EXPECT_EQ(p, (Rgba8{0x10, 0x20, 0x30, 255})) << "a bitmap is no render input; no input draws nothing";
}

} // namespace
} // namespace zf
