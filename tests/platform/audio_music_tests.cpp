// Our own music: the same every time, as long as the demo, below full scale, evenly loud from
// section to section, with every scored kick where the score puts it.

#include <gtest/gtest.h>

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/audio_test_files.h"
#include "tempo.h"

namespace zf {
namespace {

// Tests the music in two forms: samples straight from zfmusic::synthesize, and the finished MP3 at
// ZF_TRACK decoded with mpg123. The track is decoded once, on first use, and the length, kick and
// loudness tests share the result. The kick test turns it into a curve of low-band energy and
// looks for a rise near each scored time; the loudness test cuts it at the section bars and
// compares levels with their median. Samples are interleaved stereo, so frame i sits at floats 2i
// and 2i + 1.
TEST(Music, WholeFramesAndTheSameEveryTime)
{
    // 0.3 s at 44100 Hz is 13230 frames of two floats.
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
    // The size floor matters: two files that could not be read would both give empty strings and
    // compare equal.
    EXPECT_GT(bytes(first).size(), 10000u);
    EXPECT_EQ(bytes(first), bytes(second)) << "the encoder adds nothing that changes from run to run";
}

// The built track (what the program plays), decoded as a player decodes it: interleaved
// stereo floats.
const std::vector<float>& decodedTrack()
{
    // The static's initialiser runs once. If the track does not open, the vector stays empty,
    // which the tests check before they use it.
    static const std::vector<float> samples = [] {
        std::vector<float> out;
        mpg123_handle* h = mpg123_new(nullptr, nullptr);
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears the accepted formats so that the one set next is the sole output; the cast to
        // float below relies on it.
        mpg123_format_none(h);
        mpg123_format(h, zfmusic::sampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_open(h, ZF_TRACK) == MPG123_OK) {
            std::vector<unsigned char> buffer(1 << 16);
            std::size_t got = 0;
            int status = MPG123_OK;
            // MPG123_NEW_FORMAT announces the format and is no end. The bytes are appended before
            // the status is looked at again, because the last read may carry some too.
            while (status == MPG123_OK || status == MPG123_NEW_FORMAT) {
                status = mpg123_read(h, buffer.data(), buffer.size(), &got);
                const float* f = reinterpret_cast<const float*>(buffer.data());
                out.insert(out.end(), f, f + got / sizeof(float));
            }
            mpg123_close(h);
        }
        mpg123_delete(h);
        return out;
    }();
    return samples;
}

// Takes frames, so a count of interleaved floats must be halved first.
double seconds(std::size_t frames) { return static_cast<double>(frames) / zfmusic::sampleRate; }

TEST(Music, TheTrackLastsTheDemoAndPeaksBelowMinusOneDecibel)
{
    const std::vector<float>& track = decodedTrack();
    ASSERT_FALSE(track.empty()) << "cannot decode " << ZF_TRACK;
    const double length = seconds(track.size() / 2);
    EXPECT_GE(length, 161.4);
    EXPECT_LE(length, 162.0);
    float peak = 0.0f;
    for (float s : track)
        peak = std::max(peak, std::abs(s));
    // The two bounds let the peak lie between about 0.63 and 0.89 of full scale.
    EXPECT_LT(20.0 * std::log10(peak), -1.0) << "peak " << peak;
    EXPECT_GT(20.0 * std::log10(peak), -4.0) << "and not much quieter";
}

// The energy below about 150 Hz of both channels, smoothed over a few milliseconds, a value
// a frame.
std::vector<float> lowEnvelope(const std::vector<float>& samples)
{
    // Coefficients of two one-pole filters: about 0.021 a frame for the 150 Hz low-pass and 0.011
    // for the 2 ms smoothing.
    const double low = 1.0 - std::exp(-2.0 * std::numbers::pi * 150.0 / zfmusic::sampleRate);
    const double smooth = 1.0 - std::exp(-1.0 / (0.002 * zfmusic::sampleRate));
    std::vector<float> envelope(samples.size() / 2);
    double band = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        // The channels are summed, not averaged; the scale does not matter because the onset
        // threshold is relative.
        band += low * (samples[2 * i] + samples[2 * i + 1] - band);
        energy += smooth * (band * band - energy);
        envelope[i] = static_cast<float>(energy);
    }
    return envelope;
}

TEST(Music, EveryScoredKickStartsWhereTheScorePutsIt)
{
    const std::vector<float>& track = decodedTrack();
    ASSERT_FALSE(track.empty());
    const std::vector<float> envelope = lowEnvelope(track);
    const double step = 60.0 / zfmusic::tempo::beatsPerMinute / 4.0;
    const std::vector<double> kicks = zfmusic::kickTimes();
    ASSERT_GT(kicks.size(), 200u);
    int checked = 0;
    for (double t : kicks) {
        // On the grid of sixteenth steps.
        EXPECT_NEAR(t / step, std::round(t / step), 1e-9) << t;
        // The onset: where the low band's energy first climbs a third of the way from its
        // lowest to its highest within 40 ms either side of the kick.
        const auto from = static_cast<std::size_t>((t - 0.04) * zfmusic::sampleRate);
        const auto to = static_cast<std::size_t>((t + 0.04) * zfmusic::sampleRate);
        // A kick whose window does not fit is passed over, but then the count after the loop falls
        // short and the test fails.
        if (t < 0.05 || to >= envelope.size())
            continue;
        const auto highest = std::max_element(envelope.begin() + from, envelope.begin() + to);
        // The search stops at the peak, so the decay after it cannot supply the lowest value.
        const float lowest = *std::min_element(envelope.begin() + from, highest + 1);
        // With a lowest of 0.1 and a highest of 0.7 the onset is where the curve reaches 0.3.
        const float threshold = lowest + (*highest - lowest) / 3.0f;
        std::size_t onset = from;
        while (onset < to && envelope[onset] < threshold)
            ++onset;
        EXPECT_NEAR(seconds(onset), t, 0.010) << "kick at " << t << " s";
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(kicks.size()));
}

TEST(Music, SectionsAreEvenlyLoud)
{
    const std::vector<float>& track = decodedTrack();
    ASSERT_FALSE(track.empty());
    const double bar = 60.0 / zfmusic::tempo::beatsPerMinute * zfmusic::tempo::beatsPerBar;
    std::vector<std::pair<std::string_view, double>> loudness;
    const std::size_t count = std::size(zfmusic::tempo::sections);
    for (std::size_t s = 0; s < count; ++s) {
        const int first = zfmusic::tempo::sections[s].bar;
        // Bars count from 1, so the last section ends where bar bars + 1 would start.
        const int next = s + 1 < count ? zfmusic::tempo::sections[s + 1].bar : zfmusic::tempo::bars + 1;
        double sum = 0.0;
        const auto a = static_cast<std::size_t>((first - 1) * bar * zfmusic::sampleRate);
        const auto b = static_cast<std::size_t>((next - 1) * bar * zfmusic::sampleRate);
        // Adds up the mean square of both channels for each frame; divided by the frame count it
        // gives the RMS level in dB.
        for (std::size_t i = a; i < b; ++i)
            sum += 0.5 * (double(track[2 * i]) * track[2 * i] + double(track[2 * i + 1]) * track[2 * i + 1]);
        loudness.push_back({zfmusic::tempo::sections[s].name, 10.0 * std::log10(sum / double(b - a))});
    }
    std::vector<double> levels;
    for (const auto& [name, db] : loudness)
        levels.push_back(db);
    std::sort(levels.begin(), levels.end());
    const double median = levels[levels.size() / 2];
    for (const auto& [name, db] : loudness) {
        std::printf("%-8s %6.1f dB RMS\n", std::string(name).c_str(), db);
        // The intro starts with the pad alone and the outro fades out: they may be quieter.
        EXPECT_LE(db, median + 3.0) << name;
        // With a median of -14 dB most sections must lie between -20 and -11 dB, while intro and
        // outro may drop to -26.
        EXPECT_GE(db, median - (name == "outro" || name == "intro" ? 12.0 : 6.0)) << name;
    }
}

} // namespace
} // namespace zf
