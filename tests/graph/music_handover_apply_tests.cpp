#include <gtest/gtest.h>

#include <vector>

#include "graph/array_constant.h"
#include "graph/array_fft.h"
#include "graph/music_handover.h"

namespace zf {
namespace {

// Hands out a fixed block (zeros beyond it) and remembers what was asked for.
struct FixedSource : MusicHandOver::SampleSource {
    std::vector<float> block;
    std::vector<std::size_t> requests;

    void fill(float* samples, std::size_t floatCount) override
    {
        requests.push_back(floatCount);
        for (std::size_t i = 0; i < floatCount; ++i)
            samples[i] = i < block.size() ? block[i] : 0.0f;
    }
};

// A four-element spectrum operator with an FFT depending on it, both clean.
class MusicHandOverTest : public testing::Test {
protected:
    void SetUp() override
    {
        connect(spectrum, fft);
        spectrum.sizeParam().setValue(4);
        spectrum.valueParam().setValue(0.25f);
        fft.execute();
        handOver.setSpectrumOperator(&spectrum);
    }

    ArrayConstant spectrum;
    ArrayFFT fft;
    MusicHandOver handOver;
    FixedSource source;
};

TEST_F(MusicHandOverTest, AppliedBlockSumsChannelsAndDirtiesOnlyTheDependents)
{
    source.block = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f, -0.5f, 1e8f, 1.0f};
    const int counter = spectrum.getChangeCounter();

    handOver.onMusicSync(source);
    // The audio side leaves the operator alone.
    EXPECT_EQ(source.requests, std::vector<std::size_t>{8});
    EXPECT_EQ(spectrum.getArray(), std::vector<float>(4, 0.25f));
    EXPECT_FALSE(fft.isDirty());

    EXPECT_TRUE(handOver.applyPending());

    EXPECT_EQ(spectrum.getArray(), (std::vector<float>{3.0f, 7.0f, 0.0f, 1e8f}));
    EXPECT_FALSE(spectrum.isDirty());
    EXPECT_EQ(spectrum.getChangeCounter(), counter + 1);
    EXPECT_TRUE(fft.isDirty());

    // Pulling the dependents transforms the samples and does not refill the constant.
    fft.execute();
    EXPECT_EQ(spectrum.getArray(), (std::vector<float>{3.0f, 7.0f, 0.0f, 1e8f}));
    EXPECT_EQ(fft.getCount(), 2u);
}

TEST_F(MusicHandOverTest, NothingPendingChangesNothing)
{
    const int counter = spectrum.getChangeCounter();
    EXPECT_FALSE(handOver.applyPending());

    source.block = {1.0f, 1.0f};
    handOver.onMusicSync(source);
    EXPECT_TRUE(handOver.applyPending());
    fft.execute();
    // The block was consumed by the first apply.
    EXPECT_FALSE(handOver.applyPending());

    EXPECT_EQ(spectrum.getChangeCounter(), counter + 1);
    EXPECT_FALSE(fft.isDirty());
    EXPECT_EQ(spectrum.getArray(), (std::vector<float>{2.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(MusicHandOverTest, NewestOfTwoDeliveriesWins)
{
    source.block = std::vector<float>(8, 1.0f);
    handOver.onMusicSync(source);
    source.block = std::vector<float>(8, 2.0f);
    handOver.onMusicSync(source);

    const int counter = spectrum.getChangeCounter();
    EXPECT_TRUE(handOver.applyPending());
    EXPECT_FALSE(handOver.applyPending());
    EXPECT_EQ(spectrum.getArray(), std::vector<float>(4, 4.0f));
    EXPECT_EQ(spectrum.getChangeCounter(), counter + 1);
}

TEST_F(MusicHandOverTest, WithoutSpectrumOperatorNothingHappens)
{
    // A block taken for the old operator is dropped with it.
    source.block = std::vector<float>(8, 1.0f);
    handOver.onMusicSync(source);
    handOver.setSpectrumOperator(nullptr);
    EXPECT_FALSE(handOver.applyPending());

    handOver.onMusicSync(source);
    EXPECT_EQ(source.requests.size(), 1u);

    handOver.setSpectrumOperator(&spectrum);
    EXPECT_FALSE(handOver.applyPending());
    EXPECT_EQ(spectrum.getArray(), std::vector<float>(4, 0.25f));
    EXPECT_FALSE(fft.isDirty());

    MusicHandOver unset;
    unset.onMusicSync(source);
    EXPECT_FALSE(unset.applyPending());
    EXPECT_EQ(source.requests.size(), 1u);
}

TEST_F(MusicHandOverTest, BlockSizeFollowsTheOperatorsCount)
{
    source.block = {1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 4.0f, 4.0f};
    handOver.onMusicSync(source);

    // The operator grows before the block of the old size is applied: only the elements
    // the block covers are written, and the next block has the new size.
    spectrum.sizeParam().setValue(6);
    spectrum.execute();
    EXPECT_TRUE(handOver.applyPending());
    EXPECT_EQ(spectrum.getArray(), (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f, 0.25f, 0.25f}));

    handOver.onMusicSync(source);
    EXPECT_EQ(source.requests, (std::vector<std::size_t>{8, 12}));
    EXPECT_TRUE(handOver.applyPending());
    EXPECT_EQ(spectrum.getArray(), (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f, 0.0f, 0.0f}));
}

} // namespace
} // namespace zf
