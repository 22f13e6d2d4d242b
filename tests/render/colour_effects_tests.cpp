// ChannelMixer, fxDetectEdgesSobel, fxResize and the texture FIFO against what their
// programs and copies must give on small pictures.

#include "effect_fixture.h"
#include "render/channel_mixer.h"
#include "render/fx_detect_edges_sobel.h"
#include "render/fx_resize.h"
#include "render/render_context.h"
#include "render/render_extract_texture_fifo.h"
#include "render/render_texture_fifo.h"
#include "render/render_texture_pool.h"

namespace zf {
namespace {

using test::near;
using test::PictureSource;

class ColourEffectsTest : public test::GlTest {};

PixelImage varied()
{
    return test::picture(6, 4, [](int x, int y) {
        return Rgba8{std::uint8_t(40 * x), std::uint8_t(60 * y), std::uint8_t(200 - 30 * x), std::uint8_t(255 - 20 * y)};
    });
}

TEST_F(ColourEffectsTest, ChannelMixerIdentityGreyAndAdd)
{
    const PixelImage image = varied();
    PictureSource source(image);
    ChannelMixer mixer;
    connect(source, mixer);
    auto mul = [&](const char* name, Vector4 v) { test::param<Vector4FloatOperator>(mixer, name).set(v); };
    mul("mulR", {1, 0, 0, 0});
    mul("mulG", {0, 1, 0, 0});
    mul("mulB", {0, 0, 1, 0});
    mul("mulA", {0, 0, 0, 1});
    mixer.execute();
    std::vector<Rgba8> out = test::pixelsOf(mixer);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE(near(out[i], image.pixels()[i], 1)) << "identity, pixel " << i;

    for (const char* name : {"mulR", "mulG", "mulB"})
        mul(name, {0.299f, 0.587f, 0.114f, 0});
    mul("add", {0.5f, 0, 0, 0});
    mixer.execute();
    out = test::pixelsOf(mixer);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Rgba8 in = image.pixels()[i];
        const double grey = (0.299 * in.r + 0.587 * in.g + 0.114 * in.b) / 255.0;
        const auto g = std::uint8_t(test::stored(grey));
        ASSERT_TRUE(near(out[i], Rgba8{std::uint8_t(test::stored(grey + 0.5)), g, g, in.a})) << "grey, pixel " << i;
    }
}

TEST_F(ColourEffectsTest, SobelFindsEdgesInBothDirectionsAndNothingOnAUniformPicture)
{
    const int n = 16;
    const Rgba8 black{0, 0, 0, 255}, white{255, 255, 255, 255};
    PictureSource source(test::filled(n, n, Rgba8{90, 90, 90, 200}));
    fxDetectEdgesSobel sobel;
    connect(source, sobel);
    test::param<FloatOperator>(sobel, "intensity").setValue(0.25f);
    test::param<FloatOperator>(sobel, "tapDistance").setValue(100.0f / n); // one texel
    sobel.execute();
    for (Rgba8 p : test::pixelsOf(sobel))
        ASSERT_EQ(p, black) << "uniform: black, alpha 1";

    struct Edge {
        const char* what;
        bool vertical;
    };
    for (Edge e : {Edge{"vertical edge", true}, Edge{"horizontal edge", false}}) {
        source.show(test::picture(n, n, [&](int x, int y) { return (e.vertical ? x : y) >= n / 2 ? white : black; }));
        sobel.execute();
        const std::vector<Rgba8> out = test::pixelsOf(sobel);
        auto at = [&](int across, int along) {
            return e.vertical ? out[std::size_t(along * n + across)] : out[std::size_t(across * n + along)];
        };
        // Beside the edge the kernel sums 1 + 2 + 1 = 4 steps of white, times 0.25.
        EXPECT_TRUE(near(at(n / 2 - 1, 5), white)) << e.what;
        EXPECT_TRUE(near(at(n / 2, 5), white)) << e.what;
        EXPECT_EQ(at(2, 5), black) << e.what;
        EXPECT_EQ(at(n - 3, 5), black) << e.what;
    }
}

TEST_F(ColourEffectsTest, ResizeCopiesAtTheRequestedSize)
{
    // A checker of 2 x 2 blocks on 4 x 4 texels.
    const Rgba8 a{255, 0, 0, 255}, b{0, 0, 255, 255};
    PictureSource source(test::picture(4, 4, [&](int x, int y) { return ((x / 2 + y / 2) % 2) ? b : a; }));
    fxResize resize;
    EXPECT_EQ(resize.getSize(), (Vector2i{0, 0})) << "before the first execute";
    connect(source, resize);
    // The unit the caller left active does not matter.
    glActiveTexture(GL_TEXTURE3);

    test::param<IntOperator>(resize, "targetWidth").setValue(2);
    test::param<IntOperator>(resize, "targetHeight").setValue(2);
    resize.execute();
    glActiveTexture(GL_TEXTURE0);
    ASSERT_EQ(resize.getSize(), (Vector2i{2, 2}));
    EXPECT_EQ(test::pixelsOf(resize), (std::vector<Rgba8>{a, b, b, a})) << "half size: one pixel per block";

    test::param<IntOperator>(resize, "targetWidth").setValue(8);
    test::param<IntOperator>(resize, "targetHeight").setValue(8);
    resize.execute();
    const std::vector<Rgba8> twice = test::pixelsOf(resize);
    ASSERT_EQ(twice.size(), 64u);
    EXPECT_EQ(twice[0], a);
    EXPECT_EQ(twice[7 * 8 + 7], a);
    EXPECT_EQ(twice[4], b);
    EXPECT_EQ(twice[4 * 8], b);

    // Sizes of 0 or less become one pixel: a texture needs one.
    test::param<IntOperator>(resize, "targetWidth").setValue(0);
    test::param<IntOperator>(resize, "targetHeight").setValue(-7);
    resize.execute();
    EXPECT_EQ(resize.getSize(), (Vector2i{1, 1}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The copy is blended as the caller set it; and a huge request is clamped.
TEST_F(ColourEffectsTest, ResizeTakesTheCallersBlendStateAndClampsHugeSizes)
{
    PictureSource source(test::filled(4, 4, Rgba8{200, 100, 50, 255}));
    fxResize resize;
    connect(source, resize);
    test::param<IntOperator>(resize, "targetWidth").setValue(4);
    test::param<IntOperator>(resize, "targetHeight").setValue(4);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    resize.execute();
    glDisable(GL_BLEND);
    EXPECT_EQ(test::pixelsOf(resize)[5], (Rgba8{0, 0, 0, 0})) << "blended to nothing";

    test::param<IntOperator>(resize, "targetWidth").setValue(1 << 30);
    test::param<IntOperator>(resize, "targetHeight").setValue(1);
    resize.execute();
    EXPECT_EQ(resize.getSize(), (Vector2i{maxResizeSide, 1}));
}

class FifoTest : public ColourEffectsTest {
protected:
    // Shows a picture of one grey level and captures it.
    void capture(std::uint8_t level)
    {
        source.show(test::filled(4, 4, Rgba8{level, level, level, 255}));
        fifo.execute();
    }
    // The level the extractor answers with `delay`.
    int levelAt(int delay)
    {
        test::param<IntOperator>(extract, "delay").setValue(delay);
        extract.execute();
        if (extract.getTexture() == 0)
            return -1;
        return test::readTexture(extract.getTexture(), 4, 4)[5].r;
    }

    PictureSource source{test::filled(4, 4, Rgba8{0, 0, 0, 255})};
    RenderTextureFIFO fifo;
    RenderExtractTextureFIFO extract;
};

TEST_F(FifoTest, CapturesIntoTheRingAndAnswersByAge)
{
    connect(source, fifo);
    connect(fifo, extract);
    test::param<IntOperator>(fifo, "ringLength").setValue(3);
    std::vector<int> slots;
    for (std::uint8_t level : {10, 20, 30, 40}) {
        capture(level);
        slots.push_back(fifo.newest());
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(levelAt(0), 40) << "the newest";
    EXPECT_EQ(levelAt(1), 30);
    EXPECT_EQ(levelAt(2), 20) << "the oldest";
    EXPECT_EQ(levelAt(5), 20) << "clamped to the oldest";
    EXPECT_EQ(levelAt(-3), 40) << "clamped to the newest";
    EXPECT_EQ(test::readTexture(fifo.getTexture(), 4, 4)[0].r, 40);
}

TEST_F(FifoTest, ANewLengthGivesEveryEntryBackAndTheExtractorLetsGoOfTheOldRing)
{
    connect(source, fifo);
    connect(fifo, extract);
    RenderTexturePool& pool = renderTexturePool();
    const std::size_t inUse = pool.entriesInUse();
    test::param<IntOperator>(fifo, "ringLength").setValue(4);
    capture(50);
    EXPECT_EQ(pool.entriesInUse(), inUse + 4);
    EXPECT_EQ(levelAt(0), 50);

    // The FIFO rebuilds, executed by someone else before the extractor selects again.
    test::param<IntOperator>(fifo, "ringLength").setValue(2);
    capture(60);
    EXPECT_EQ(pool.entriesInUse(), inUse + 2) << "the old ring went back";
    EXPECT_EQ(extract.getTexture(), 0u) << "its slot was in the old ring";
    EXPECT_EQ(levelAt(0), 60);

    for (int length : {0, -4}) {
        test::param<IntOperator>(fifo, "ringLength").setValue(length);
        capture(70);
        EXPECT_EQ(fifo.ringSize(), 1) << "a ring of " << length << " keeps one capture";
        EXPECT_EQ(fifo.newest(), 0);
        EXPECT_EQ(levelAt(3), 70);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A capture does not clear its slot first and is blended as the caller set it: with additive
// blending, a ring of one adds every capture to the last.
TEST_F(FifoTest, CapturesBlendAsTheCallerSetIt)
{
    connect(source, fifo);
    test::param<IntOperator>(fifo, "ringLength").setValue(1);
    capture(60);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    capture(50);
    glDisable(GL_BLEND);
    EXPECT_EQ(test::readTexture(fifo.getTexture(), 4, 4)[0].r, 110);
}

// The pool hands out entries with whatever was drawn into them last: a new ring is cleared, so
// captures not made yet are transparent black, not old pictures.
TEST_F(FifoTest, ANewRingStartsTransparentBlack)
{
    connect(source, fifo);
    connect(fifo, extract);
    test::param<IntOperator>(fifo, "ringLength").setValue(4);
    for (int i = 0; i < 4; ++i)
        capture(90);
    test::param<IntOperator>(fifo, "ringLength").setValue(5); // takes the same entries back
    capture(20);
    EXPECT_EQ(levelAt(0), 20);
    for (int delay = 1; delay < 5; ++delay) {
        test::param<IntOperator>(extract, "delay").setValue(delay);
        extract.execute();
        EXPECT_EQ(test::readTexture(extract.getTexture(), 4, 4)[5], (Rgba8{0, 0, 0, 0})) << "delay " << delay;
    }
}

// A history of frames: within one frame a FIFO captures once, even when its source changes
// again while it is pulled a second time.
TEST_F(FifoTest, CapturesOnceAFrame)
{
    connect(source, fifo);
    test::param<IntOperator>(fifo, "ringLength").setValue(8);
    {
        const FrameScope frame;
        capture(10);
        capture(20);
        EXPECT_EQ(fifo.newest(), 1) << "the second capture of the frame was not made";
    }
    {
        const FrameScope frame;
        capture(30);
    }
    EXPECT_EQ(fifo.newest(), 2);
    EXPECT_EQ(test::readTexture(fifo.getTexture(), 4, 4)[0].r, 30);
}

TEST_F(FifoTest, WithoutAnInputThereIsNoRing)
{
    fifo.execute();
    EXPECT_EQ(fifo.ringSize(), 0);
    EXPECT_EQ(fifo.getTexture(), 0u);
    extract.execute();
    EXPECT_EQ(extract.getTexture(), 0u);
}

} // namespace
} // namespace zf
