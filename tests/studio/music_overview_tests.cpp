#include <gtest/gtest.h>

#include <cmath>

#include "studio/music_overview.h"

namespace zf {
namespace {

// One second of a 440 Hz tone at half scale, then one of silence, at 44100 Hz.
std::vector<std::int16_t> toneThenSilence()
{
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < 88200; ++i) {
        const double v = i < 44100 ? 0.5 * std::sin(2 * M_PI * 440 * i / 44100.0) : 0;
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        pcm.push_back(s);
        pcm.push_back(s);
    }
    return pcm;
}

TEST(MusicOverview, LoudnessAndTheBandOfATone)
{
    const MusicOverview o = musicOverview(toneThenSilence(), 44100, 0.1, 16);
    ASSERT_EQ(o.peak.size(), 20u);
    EXPECT_NEAR(o.peak[3], 0.5, 0.01);
    EXPECT_EQ(o.peak[15], 0.0f);
    // 440 Hz is bin 440 / (44100 / 1024) = 10.2; band b starts at bin round(512^(b / 16)):
    // band 6 holds bins 10 to 14.
    int strongest = 0;
    for (int b = 1; b < o.bands; ++b)
        if (o.band(3, b) > o.band(3, strongest))
            strongest = b;
    EXPECT_EQ(strongest, 6);
    EXPECT_FLOAT_EQ(o.band(3, strongest), 1.0f); // the loudest band of the track is 1
    EXPECT_EQ(o.band(15, 6), 0.0f);
}

// The strip the timeline shows: 10 pixels a second over the tone's second, the silent one and
// a second past the end.
TEST(MusicOverview, TheStripShowsTheTonesBandAndLoudnessThenNothing)
{
    const MusicOverview o = musicOverview(toneThenSilence(), 44100, 0.1, 16);
    const int height = 32; // two rows a band
    const PixelImage strip = musicStrip(o, 0, 10, 30, height);
    ASSERT_EQ(strip.size(), (Vector2i{30, height}));
    const Rgba8 black{0, 0, 0, 255};
    for (int x = 1; x < 9; ++x) {
        // Band 6 is rows 12 and 13 from the bottom: the tone's band, bright blue; a band far
        // from it nearly black.
        EXPECT_GT(strip.at(x, height - 1 - 12).b, 200) << x;
        EXPECT_LT(strip.at(x, height - 1 - 28).b, 60) << x;
        // Half scale: the loudness line 16 rows up.
        EXPECT_EQ(strip.at(x, height - 16), (Rgba8{150, 135, 95, 255})) << x;
    }
    // Where the tone is loudest of the whole track, its band is at full level.
    EXPECT_EQ(strip.at(3, height - 1 - 12), (Rgba8{127, 191, 255, 255}));
    for (int x = 11; x < 30; ++x)
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(strip.at(x, y), black) << x << "," << y << ": silence and past the end are black";
    // Zoomed out, a pixel covering tone and silence shows the tone.
    const PixelImage wide = musicStrip(o, 0, 0.5, 2, height);
    EXPECT_EQ(wide.at(0, height - 1 - 12), strip.at(3, height - 1 - 12));
    EXPECT_EQ(wide.at(1, height - 1 - 12), black);
}

} // namespace
} // namespace zf
