// Playback: one project against the music. Reloading frees what the previous project held on
// the GPU; a failed reload keeps the project that plays; the music reaches the spectrum.

#include <gtest/gtest.h>

#include <cmath>

#include "graph/array_operator.h"
#include "graph/blob_reader.h"
#include "playback/playback.h"
#include "render/effect_fixture.h"
#include "render/gl_handles.h"
#include "render/render_texture_pool.h"
#include "platform/audio_test_files.h"
#include "platform/audio_stream.h"

namespace zf {
namespace {

// A texture-mode target with an uploaded bitmap drawn into it, its texture drawn as a layer
// over the screen: every kind of GPU object a project holds.
const char* const layeredTarget = "  screen: RenderMerge\n"
                                  "    RenderTarget\n"
                                  "      clearMask = 3\n"
                                  "    Layer2D\n"
                                  "      size = (1, 1)\n"
                                  "      fitWidth = 1\n"
                                  "      tint = #ffffffff\n"
                                  "      srcColorFactor = 770\n"
                                  "      dstColorFactor = 771\n"
                                  "      srcAlphaFactor = 1\n"
                                  "      RenderMerge\n"
                                  "        RenderTarget\n"
                                  "          renderToTexture = 1\n"
                                  "          textureWidth = 16\n"
                                  "          textureHeight = 16\n"
                                  "          clearMask = 3\n"
                                  "          clearColor = #ff8000ff\n"
                                  "        Layer2D\n"
                                  "          size = (0.5, 0.5)\n"
                                  "          fitWidth = 1\n"
                                  "          tint = #ffffffff\n"
                                  "          srcColorFactor = 1\n"
                                  "          srcAlphaFactor = 1\n"
                                  "          BitmapToRender\n"
                                  "            magFilter = 9728\n"
                                  "            Canvas\n"
                                  "              width = 4\n"
                                  "              height = 4\n"
                                  "              color = #0000ffff\n";

// A snapshot of what is alive on the GPU: the live GL objects of each kind, and the render texture
// pool's entries, in total and in use. Two snapshots taken at the same point of a project's life
// differ if a reload left something behind.
struct GpuCount {
    int objects[int(GlObjectKind::Count)] = {};
    std::size_t poolEntries = 0;
    std::size_t entriesInUse = 0;

    static GpuCount now()
    {
        GpuCount c;
        // Count is used as the number of kinds, both for the array's size and as the loop's end,
        // so a kind added before it is counted without a change here.
        for (int k = 0; k < int(GlObjectKind::Count); ++k)
            c.objects[k] = liveGlObjects(GlObjectKind(k));
        c.poolEntries = renderTexturePool().entries().size();
        c.entriesInUse = renderTexturePool().entriesInUse();
        return c;
    }
};

void expectSameGpuCount(const GpuCount& now, const GpuCount& before)
{
    // The kinds are checked one by one and without stopping, so a failure shows each kind that
    // differs and not just the first.
    for (int k = 0; k < int(GlObjectKind::Count); ++k)
        EXPECT_EQ(now.objects[k], before.objects[k]) << "GL objects of kind " << k;
    EXPECT_EQ(now.poolEntries, before.poolEntries);
    EXPECT_EQ(now.entriesInUse, before.entriesInUse);
}

class PlaybackTest : public test::GlTest {
protected:
    // The size matches the 32 by 24 that the drawing tests ask renderFrameAt for, so pixel (16,
    // 12) is the middle of the picture.
    static DemoSettings settings()
    {
        DemoSettings s;
        s.width = 32;
        s.height = 24;
        return s;
    }
};

TEST_F(PlaybackTest, ReloadingHoldsNoMoreGpuObjectsThanLoadingOnce)
{
    const std::vector<std::uint8_t> blob =
        test::compileSource(test::projectSource(layeredTarget, "timeline\n  track\n    clip screen from 0 to 10\n"));
    Playback playback(blob, settings());
    const PixelImage first = playback.renderFrameAt(1.0, {32, 24});
    EXPECT_EQ(first.at(16, 12), (Rgba8{0, 0, 255, 255})) << "the bitmap in the middle of the target";
    EXPECT_EQ(first.at(1, 1), (Rgba8{255, 128, 0, 255})) << "the target's clear colour around it";
    // Taken after a frame has been drawn, as the later snapshot is, so that objects made while
    // drawing are in both counts.
    const GpuCount once = GpuCount::now();
    EXPECT_GE(once.entriesInUse, 1u) << "the texture-mode target holds its entry";

    // Four reloads let a small leak add up: one object left behind each time would show as a
    // difference of four.
    for (int i = 0; i < 4; ++i) {
        playback.reload(blob);
        const PixelImage again = playback.renderFrameAt(1.0, {32, 24});
        // The comparison runs over the first image's pixel count, which holds for the second too
        // because both were drawn at 32 by 24. A reload must give the same picture bit for bit.
        EXPECT_TRUE(std::equal(first.pixels(), first.pixels() + first.pixelCount(), again.pixels()));
    }
    expectSameGpuCount(GpuCount::now(), once);
}

// The same with effects between the target and the screen: a blur (and its intermediate), a
// resize and a frame FIFO read through its extractor.
TEST_F(PlaybackTest, ReloadingAProjectWithEffectsHoldsNoMoreGpuObjects)
{
    const std::string graph = "  screen: RenderMerge\n"
                              "    RenderTarget\n"
                              "      clearMask = 3\n"
                              "    Layer2D\n"
                              "      size = (1, 1)\n"
                              "      fitWidth = 1\n"
                              "      tint = #ffffffff\n"
                              "      srcColorFactor = 1\n"
                              "      srcAlphaFactor = 1\n"
                              "      RenderExtractTextureFIFO\n"
                              "        delay = 0\n"
                              "        RenderTextureFIFO\n"
                              "          ringLength = 3\n"
                              "          fxResize\n"
                              "            targetWidth = 32\n"
                              "            targetHeight = 24\n"
                              "            fxPS2Blur\n"
                              "              glowFactor = 1\n"
                              "              stepDivisor = 16\n"
                              "              BitmapToRender\n"
                              "                magFilter = 9728\n"
                              "                Canvas\n"
                              "                  width = 16\n"
                              "                  height = 16\n"
                              "                  color = #20c040ff\n";
    const std::vector<std::uint8_t> blob =
        test::compileSource(test::projectSource(graph, "timeline\n  track\n    clip screen from 0 to 10\n"));
    Playback playback(blob, settings());
    // With the frame at 1.3 below, four frames are drawn before the count, one more than
    // ringLength, so the frame FIFO has had time to go round once and its textures are part of the
    // count.
    for (double t : {1.0, 1.1, 1.2})
        playback.renderFrameAt(t, {32, 24});
    const PixelImage first = playback.renderFrameAt(1.3, {32, 24});
    // The canvas is one flat colour, so blurring and resizing should leave the middle as it was.
    // The comparison is a near one because the colour goes through several passes on its way to
    // the screen.
    EXPECT_TRUE(test::near(first.at(16, 12), Rgba8{0x20, 0xc0, 0x40, 255}));
    const GpuCount once = GpuCount::now();
    for (int i = 0; i < 4; ++i) {
        playback.reload(blob);
        // The same four times as before the first count, so the FIFO is equally full when the two
        // snapshots are compared.
        for (double t : {1.0, 1.1, 1.2, 1.3})
            playback.renderFrameAt(t, {32, 24});
    }
    expectSameGpuCount(GpuCount::now(), once);
}

TEST_F(PlaybackTest, AFailedReloadKeepsThePlayingProject)
{
    const std::vector<std::uint8_t> blob =
        test::compileSource(test::projectSource(layeredTarget, "timeline\n  track\n    clip screen from 0 to 10\n"));
    Playback playback(blob, settings());
    // The address is kept, not a copy, so that the check after the failed reload can tell the same
    // project from an equal one put in its place.
    const Project* playing = &playback.project();
    std::vector<std::uint8_t> broken = blob;
    // Half of the blob is cut off, so reading it has to fail before there is a whole project to
    // switch to.
    broken.resize(broken.size() / 2);
    EXPECT_THROW(playback.reload(broken), BlobError);
    EXPECT_EQ(&playback.project(), playing);
    // Drawing again shows that the old project's GPU objects survived the attempt, which the
    // unchanged address alone would not prove.
    EXPECT_EQ(playback.renderFrameAt(1.0, {32, 24}).at(16, 12), (Rgba8{0, 0, 255, 255}));
}

// One callback per 20 ms of music; at a moment of playback the spectrum holds the samples
// being played, and the frame time is the music position in whole milliseconds.
TEST_F(PlaybackTest, TheMusicReachesTheSpectrumAtTheFramesTime)
{
    test::AudioTestFiles files;
    const std::unique_ptr<AudioStream> music =
        AudioStream::open(files.track("one.mp3", 1.0), AudioStream::Clock::Virtual);
    const std::string source = "graph\n  b0: FloatOperator\n  b1: FloatOperator\n  b2: FloatOperator\n"
                               "  b3: FloatOperator\n  b4: FloatOperator\n  samples: ArrayConstant\n    size = 64\n"
                               "timeline\n  track\n    clip b0 from 0 to 1\n"
                               "settings\n  samples = b0\n  aspect = b1\n  msLinear = b2\n  quality = b3\n"
                               "  vertexTextures = b4\n  spectrum = samples\n";
    Playback playback(test::compileSource(source), settings());
    // The track is one second long, and 1 s / 20 ms makes 50 callbacks.
    EXPECT_EQ(playback.attachMusic(*music), 50u);

    // A reference into the project that plays now. It would dangle after a successful reload, so
    // the test does none.
    ArrayOperator& spectrum = *playback.project().spectrumOperator;
    playback.renderFrameAt(*music, 0.5, {8, 8});
    // Two values for each element of the spectrum, since the samples come as left and right in
    // turn.
    std::vector<float> expected(2 * spectrum.getCount());
    // The stream is read once more after the frame, and the test counts on getting the same
    // samples the frame was given.
    music->fill(expected.data(), expected.size());
    // The frame must have left the array filled. If it is still dirty, the test stops here and
    // does not go on to compare its values.
    ASSERT_FALSE(spectrum.isDirty());
    double energy = 0;
    for (std::size_t i = 0; i < spectrum.getCount(); ++i) {
        // Each element is the sum of the left and right sample, not their mean: element 3 is
        // expected[6] + expected[7].
        EXPECT_FLOAT_EQ(spectrum.getArray()[i], expected[2 * i] + expected[2 * i + 1]) << i;
        energy += std::abs(spectrum.getArray()[i]);
    }
    // Without this, the comparison above would also pass if both sides were silent.
    EXPECT_GT(energy, 0) << "music is playing at 0.5 s";
    EXPECT_EQ(playback.project().context->getTime(), 0.5f);
}

} // namespace
} // namespace zf
