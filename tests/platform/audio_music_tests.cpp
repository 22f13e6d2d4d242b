// Our own music: the same every time, within full scale, and with a beat the visuals can
// pulse with.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/audio_test_files.h"

namespace zf {
namespace {

TEST(Music, WholeFramesAndTheSameEveryTime)
{
    EXPECT_EQ(zfmusic::synthesize(0.3).size(), 2u * 13230);
    EXPECT_TRUE(zfmusic::synthesize(0.0).empty());
    EXPECT_EQ(zfmusic::synthesize(1.0), zfmusic::synthesize(1.0));

    test::AudioTestFiles files;
    const std::string first = files.track("first.mp3", 0.5);
    const std::string second = files.track("second.mp3", 0.5);
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_GT(bytes(first).size(), 10000u);
    EXPECT_EQ(bytes(first), bytes(second)) << "the encoder adds nothing that changes from run to run";
}

// The energy below about 150 Hz, over `seconds` from `at`, both channels.
double lowEnergy(const std::vector<float>& samples, double at, double seconds)
{
    const double step = 1.0 - std::exp(-2.0 * std::numbers::pi * 150.0 / zfmusic::sampleRate);
    const auto first = static_cast<std::size_t>(at * zfmusic::sampleRate);
    const auto count = static_cast<std::size_t>(seconds * zfmusic::sampleRate);
    double low = 0.0;
    double energy = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        low += step * (samples[i * 2] + samples[i * 2 + 1] - low);
        energy += low * low;
    }
    return energy;
}

TEST(Music, EveryBeatIsAPulseOfTheLowsWithinFullScale)
{
    const std::vector<float> track = zfmusic::synthesize(20.0);
    float peak = 0.0f;
    for (float s : track)
        peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f) << "loud enough to see";

    // 120 beats a minute: the 60 ms after each beat carry well more of the lows than the
    // 60 ms before it (where the bass and, in the fills, an extra kick still ring).
    for (int beat = 1; beat < 40; ++beat) {
        const double at = beat * 0.5;
        const double before = lowEnergy(track, at - 0.07, 0.06);
        const double after = lowEnergy(track, at + 0.01, 0.06);
        EXPECT_GT(after, 2.0 * before) << "beat " << beat;
    }
}

} // namespace
} // namespace zf
