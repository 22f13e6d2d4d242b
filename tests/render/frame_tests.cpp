// Whole frames of small projects rendered off-screen and read back.

#include <algorithm>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/gl_handles.h"

namespace zf {
namespace {

// Renders small projects at a given time and size and checks single pixels of the resulting image.
// Each test writes its graph and timeline as text, loads them through the fixture and passes the
// project's context to renderFrameToImage, which returns the picture for reading with at(x, y).
// The timeline decides which roots are drawn and in what order, while sizes and positions in the
// graph are fractions of the frame, so expected pixel ranges follow from the frame size. Colours
// that come from a plain clear or canvas are compared exactly, gradient ends with a margin.
class FrameTest : public test::GlTest {};

// A green canvas over the whole screen and, on its right half, a horizontal gradient from red
// to blue half as high as the screen.
const std::string canvasAndGradient = std::string(test::screenWithLayer) +
                                      "        Canvas\n"
                                      "          width = 8\n"
                                      "          height = 8\n"
                                      "          color = #00ff00ff\n"
                                      "    Layer2D\n"
                                      "      position = (0.25, 0)\n"
                                      "      size = (0.5, 0.5)\n"
                                      "      fitWidth = 1\n"
                                      "      tint = #ffffffff\n"
                                      "      srcColorFactor = 770\n"
                                      "      dstColorFactor = 771\n"
                                      "      srcAlphaFactor = 1\n"
                                      "      BitmapToRender\n"
                                      "        magFilter = 9728\n"
                                      "        Gradient\n"
                                      "          mode = 2\n"
                                      "          startPoint = (0, 0)\n"
                                      "          endPoint = (256, 0)\n"
                                      "          startColor = #ff0000ff\n"
                                      "          curve = #80808080\n"
                                      "          endColor = #0000ffff\n";

TEST_F(FrameTest, LayersOfACanvasAndAGradientMergedOnTheScreen)
{
    const std::unique_ptr<Project> project = load(canvasAndGradient, "timeline\n  track\n    clip screen from 0 to 5\n");
    // Time 0.5 lies inside the clip. The layer's centre is 0.25 of the width right of the middle,
    // at column 32 + 16 = 48, and it is 32 columns wide, hence 32 to 63. Half of 48 rows around
    // row 24 gives 12 to 35.
    const PixelImage frame = renderFrameToImage(*project->context, 0.5f, {64, 48});
    const Rgba8 green{0, 255, 0, 255};
    // The gradient covers columns 32 to 63 and rows 12 to 35.
    EXPECT_EQ(frame.at(10, 24), green);
    EXPECT_EQ(frame.at(40, 2), green);
    EXPECT_EQ(frame.at(40, 40), green);
    // Column 31 is the last one before the gradient, so a layer shifted by one pixel to the left
    // fails here.
    EXPECT_EQ(frame.at(31, 24), green);
    // Pixel centres lie half a pixel inside the layer, so the ends are not pure. On an even fade
    // the first of 32 columns is 1/64 of the way along: red about 251, blue about 4.
    const Rgba8 left = frame.at(32, 24), right = frame.at(63, 24);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 15);
    EXPECT_LT(right.r, 15);
    EXPECT_GT(right.b, 240);
    // No green is left, so the opaque gradient hides the canvas beneath it completely.
    EXPECT_EQ(left.g, 0);
    EXPECT_EQ(frame.at(40, 12), frame.at(40, 35)) << "every row of the gradient is the same";
    // Rows 11 and 36 are the nearest outside the band. The band is centred, so these checks hold
    // whichever end row 0 is at.
    EXPECT_EQ(frame.at(40, 11), green);
    EXPECT_EQ(frame.at(40, 36), green);
}

// Frames read back one after another share one framebuffer, made again when the size changes,
// and each is the whole picture at its own size.
TEST_F(FrameTest, FramesReadBackInARunShareOneFramebuffer)
{
    const std::unique_ptr<Project> project = load(canvasAndGradient, "timeline\n  track\n    clip screen from 0 to 5\n");
    const PixelImage first = renderFrameToImage(*project->context, 0.5f, {64, 48});
    // Counted after the first frame, when the objects that are to be shared already exist.
    const int framebuffers = liveGlObjects(GlObjectKind::Framebuffer);
    const int renderbuffers = liveGlObjects(GlObjectKind::Renderbuffer);
    for (int i = 0; i < 3; ++i) {
        const PixelImage again = renderFrameToImage(*project->context, 0.5f, {64, 48});
        // Must stop the test on a mismatch: the comparison below reads as many pixels from the
        // first frame as this one has.
        ASSERT_EQ(again.width(), 64);
        EXPECT_TRUE(std::equal(again.pixels(), again.pixels() + again.pixelCount(), first.pixels()));
    }
    // At 32 x 24 the gradient begins at column 16. Its first column is 1/32 of the way along, so
    // red is about 247 and still passes the limit of 240.
    const PixelImage half = renderFrameToImage(*project->context, 0.5f, {32, 24});
    EXPECT_EQ(half.at(5, 12), (Rgba8{0, 255, 0, 255}));
    EXPECT_GT(half.at(16, 12).r, 240) << "the gradient starts half-way at this size too";
    // The same counts after a change of size show that the old objects were replaced and not kept
    // beside new ones.
    EXPECT_EQ(liveGlObjects(GlObjectKind::Framebuffer), framebuffers);
    EXPECT_EQ(liveGlObjects(GlObjectKind::Renderbuffer), renderbuffers);
}

TEST_F(FrameTest, LaterTracksDrawOverEarlierOnesAndOnlyActiveClipsDraw)
{
    // The base clip clears the whole screen to grey in each frame tested, so a grey centre means
    // that the spot was not drawn.
    const std::unique_ptr<Project> project = load("  base: RenderMerge\n"
                                                  "    RenderTarget\n"
                                                  "      clearMask = 3\n"
                                                  "      clearColor = #202020ff\n"
                                                  "    RenderMerge\n"
                                                  "  spot: Layer2D\n"
                                                  "    size = (0.5, 0.5)\n"
                                                  "    fitWidth = 1\n"
                                                  "    tint = #ffffffff\n"
                                                  "    srcColorFactor = 1\n"
                                                  "    srcAlphaFactor = 1\n"
                                                  "    BitmapToRender\n"
                                                  "      magFilter = 9728\n"
                                                  "      Canvas\n"
                                                  "        width = 2\n"
                                                  "        height = 2\n"
                                                  "        color = #ff8000ff\n",
                                                  "timeline\n"
                                                  "  track\n"
                                                  "    clip base from 0 to 10\n"
                                                  "  track\n"
                                                  "    clip spot from 2 to 3\n");
    const Rgba8 grey{0x20, 0x20, 0x20, 255}, orange{255, 0x80, 0, 255};
    // At 1.0 only the base clip is active; the spot starts at 2.
    const PixelImage before = renderFrameToImage(*project->context, 1.0f, {16, 16});
    EXPECT_EQ(before.at(8, 8), grey);
    const PixelImage during = renderFrameToImage(*project->context, 2.5f, {16, 16});
    // Half of 16 pixels, centred, covers 4 to 11 both ways: (8, 8) is inside the spot and (1, 1)
    // outside. The exact orange shows that no grey is mixed in.
    EXPECT_EQ(during.at(8, 8), orange) << "the layer drawn straight onto the screen, centred";
    EXPECT_EQ(during.at(1, 1), grey);
    // A clip covers its start but not its end, so a clip from 2 to 3 is already off at 3.0, while
    // the base runs on to 10.
    EXPECT_EQ(renderFrameToImage(*project->context, 3.0f, {16, 16}).at(8, 8), grey) << "clips end before their end time";
}

// A layer drawn straight onto the screen whose input is drawn into a smaller texture just
// before: the screen's viewport comes back for the layer, which covers the whole frame.
TEST_F(FrameTest, ALayerOnTheScreenAfterAPassIntoATextureCoversTheFrame)
{
    const std::unique_ptr<Project> project = load("  layer: Layer2D\n"
                                                  "    size = (1, 1)\n"
                                                  "    fitWidth = 1\n"
                                                  "    tint = #ffffffff\n"
                                                  "    srcColorFactor = 1\n"
                                                  "    srcAlphaFactor = 1\n"
                                                  "    RenderMerge\n"
                                                  "      RenderTarget\n"
                                                  "        renderToTexture = 1\n"
                                                  "        textureWidth = 8\n"
                                                  "        textureHeight = 6\n"
                                                  "        clearMask = 3\n"
                                                  "        clearColor = #00ff00ff\n"
                                                  "      RenderMerge\n",
                                                  "timeline\n  track\n    clip layer from 0 to 5\n");
    // The frame is four times as wide and high as the 8 x 6 texture, so a viewport left over from
    // the texture pass would show.
    const PixelImage frame = renderFrameToImage(*project->context, 1.0f, {32, 24});
    const Rgba8 green{0, 255, 0, 255};
    EXPECT_EQ(frame.at(1, 1), green);
    // With the viewport still at 8 x 6 the layer would fill only eight columns. (1, 1) might pass
    // even then, but column 30 could not.
    EXPECT_EQ(frame.at(30, 22), green) << "the far corner too, not only the texture's size";
}

} // namespace
} // namespace zf
