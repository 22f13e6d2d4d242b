// The music hand-over with the audio side on a thread of its own, as in the program. Built as
// a separate program so that it can run under ThreadSanitizer (make tsan).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "graph/array_constant.h"
#include "graph/array_fft.h"
#include "graph/music_handover.h"

namespace zf {
namespace {

// Every block carries its own sequence number s in every frame: left s, right s / 2. A block
// that mixed two deliveries would show two different sums.
struct SequenceSource : MusicHandOver::SampleSource {
    float next = 1.0f;

    void fill(float* samples, std::size_t floatCount) override
    {
        for (std::size_t i = 0; i + 1 < floatCount; i += 2) {
            samples[i] = next;
            samples[i + 1] = 0.5f * next;
        }
        next += 1.0f;
    }
};

TEST(MusicHandOverThreads, AudioThreadDeliversWhileTheMainThreadEvaluates)
{
    ArrayConstant spectrum;
    ArrayFFT fft;
    connect(spectrum, fft);
    spectrum.sizeParam().setValue(2048);
    spectrum.execute();

    // Bin 0 of a constant block is the constant times the window's sum.
    spectrum.getArray().assign(2048, 1.0f);
    fft.execute();
    const float windowSum = fft.getArray()[0];

    MusicHandOver handOver;
    handOver.setSpectrumOperator(&spectrum);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        SequenceSource source;
        while (!stop.load()) {
            handOver.onMusicSync(source);
            std::this_thread::yield();
        }
    });

    // Frames run until a few thousand blocks have gone through the graph; the deadline only
    // keeps a broken hand-over from hanging the test.
    const int wanted = 3000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int applied = 0;
    float lastSum = 0.0f;
    for (int frame = 0; applied < wanted && std::chrono::steady_clock::now() < deadline; ++frame) {
        if (!handOver.applyPending()) {
            std::this_thread::yield();
            continue;
        }
        ++applied;
        EXPECT_FALSE(spectrum.isDirty());
        EXPECT_TRUE(fft.isDirty());
        fft.execute();

        const std::vector<float>& samples = spectrum.getArray();
        const float sum = samples[0];
        const bool whole = std::all_of(samples.begin(), samples.end(),
                                       [sum](float v) { return v == sum; });
        ASSERT_TRUE(whole) << "a block was torn at frame " << frame;
        ASSERT_GT(sum, lastSum) << "an older block was applied after a newer one";
        lastSum = sum;
        ASSERT_EQ(fft.getCount(), 1024u);
        ASSERT_NEAR(fft.getArray()[0], sum * windowSum, 1e-5 * sum * windowSum);
    }

    stop.store(true);
    audio.join();
    EXPECT_EQ(applied, wanted);
}

} // namespace
} // namespace zf
