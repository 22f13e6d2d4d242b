#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "graph/array_constant.h"
#include "graph/array_fft.h"
#include "graph/float_operator.h"
#include "graph/array_dft_reference.h"

namespace zf {
namespace {

// An ArrayConstant holding the samples, feeding an ArrayFFT.
struct FftRig {
    ArrayConstant samples;
    ArrayFFT fft;

    FftRig() { connect(samples, fft); }

    const std::vector<float>& spectrumOf(const std::vector<float>& x)
    {
        samples.sizeParam().setValue(int(x.size()));
        samples.execute();
        samples.getArray() = x;
        fft.invalidate();
        fft.execute();
        return fft.getArray();
    }
};

std::vector<float> randomSamples(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

std::vector<float> cosine(std::size_t n, std::size_t bin)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = float(std::cos(2.0 * std::numbers::pi * double(bin * i % n) / double(n)));
    return x;
}

TEST(ArrayFFT, ConstantOneOverEightSamplesGivesFourTwoZeroZero)
{
    // Pulled through the FFT: the constant is still dirty and must be executed by it.
    ArrayConstant samples;
    ArrayFFT fft;
    connect(samples, fft);
    samples.sizeParam().setValue(8);
    samples.valueParam().setValue(1.0f);

    fft.execute();

    const std::vector<float>& s = fft.getArray();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_NEAR(s[0], 4.0f, 0.0001f);
    EXPECT_NEAR(s[1], 2.0f, 0.0001f);
    EXPECT_NEAR(s[2], 0.0f, 0.0001f);
    EXPECT_NEAR(s[3], 0.0f, 0.0001f);
    EXPECT_FALSE(samples.isDirty());
    EXPECT_FALSE(fft.isDirty());
}

TEST(ArrayFFT, BinZeroOfAConstantIsTheWindowSumWithTheEnginesPi)
{
    // With the true pi the Hann window over 2048 samples sums to exactly 1024; the engine's
    // slightly larger pi makes it about 1023.9976, which a float tells apart.
    FftRig rig;
    const std::vector<float> ones(2048, 1.0f);
    const std::vector<float> w = reference::hannWindow(2048);
    double windowSum = 0.0;
    for (float v : w)
        windowSum += v;
    ASSERT_LT(windowSum, 1023.999);

    const std::vector<float>& s = rig.spectrumOf(ones);
    EXPECT_NEAR(s[0], windowSum, 1e-6 * windowSum);
}

TEST(ArrayFFT, AgreesWithPlainDftOnRandomInput)
{
    for (std::size_t n : {2u, 4u, 8u, 16u, 32u, 128u, 512u, 2048u}) {
        SCOPED_TRACE(n);
        FftRig rig;
        const std::vector<float> x = randomSamples(n, unsigned(n));
        const std::vector<float> s = rig.spectrumOf(x);
        const std::vector<double> expected = reference::dftMagnitudes(x);

        // The error budget scales with the windowed signal's size: single-precision
        // butterflies and the engine's pi in the twiddles.
        const std::vector<float> w = reference::hannWindow(n);
        double l1 = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            l1 += std::abs(double(w[i]) * x[i]);
        const double tolerance = 1e-5 * l1;

        ASSERT_EQ(s.size(), n / 2);
        for (std::size_t k = 0; k < n / 2; ++k)
            EXPECT_NEAR(s[k], expected[k], tolerance) << "bin " << k;
    }
}

TEST(ArrayFFT, CosineAtBinKPeaksAtBinKWithHalfHeightNeighbours)
{
    // A unit cosine at an exact bin gives n/4 there (n/2 from the cosine, halved by the
    // window's mean) and n/8 in each neighbour, which is where the window spreads it. (Bin 1
    // would tie with bin 0, which also receives the spread of the negative frequency.)
    const std::size_t n = 256;
    for (std::size_t k : {2u, 5u, 31u, 64u, 126u}) {
        SCOPED_TRACE(k);
        FftRig rig;
        const std::vector<float>& s = rig.spectrumOf(cosine(n, k));
        const auto peak = std::max_element(s.begin(), s.end());
        EXPECT_EQ(std::size_t(peak - s.begin()), k);
        EXPECT_NEAR(s[k], n / 4.0, 0.01);
        EXPECT_NEAR(s[k - 1], n / 8.0, 0.01);
        EXPECT_NEAR(s[k + 1], n / 8.0, 0.01);
    }
}

TEST(ArrayFFT, TwoThousandFortyEightSamplesGiveOneThousandTwentyFourBins)
{
    FftRig rig;
    EXPECT_EQ(rig.spectrumOf(randomSamples(2048, 7)).size(), 1024u);
}

TEST(ArrayFFT, InputLengthThatIsNoPowerOfTwoLeavesTheSpectrumUnchanged)
{
    for (std::size_t n : {1000u, 6u, 3u}) {
        SCOPED_TRACE(n);
        FftRig rig;
        const std::vector<float> before = rig.spectrumOf(randomSamples(8, 3));

        const std::vector<float>& after = rig.spectrumOf(randomSamples(n, 4));

        EXPECT_EQ(after, before);
        EXPECT_FALSE(rig.fft.isDirty());
    }
}

TEST(ArrayFFT, InputsOfNoneOrOneSampleGiveAnEmptySpectrum)
{
    // 0 and 1 pass the power-of-two test; half of them is no bin at all.
    for (std::size_t n : {0u, 1u}) {
        SCOPED_TRACE(n);
        FftRig rig;
        rig.spectrumOf(randomSamples(8, 3));
        EXPECT_TRUE(rig.spectrumOf(std::vector<float>(n, 1.0f)).empty());
    }
}

TEST(ArrayFFT, WithoutExactlyOneArrayInputTheSpectrumStays)
{
    ArrayConstant a;
    ArrayConstant b;
    FloatOperator scalar;
    a.sizeParam().setValue(8);
    b.sizeParam().setValue(8);
    scalar.setValue(1.0f);

    ArrayFFT none;
    ArrayFFT two;
    connect(a, two);
    connect(b, two);
    ArrayFFT notAnArray;
    connect(scalar, notAnArray);

    for (ArrayFFT* fft : {&none, &two, &notAnArray}) {
        fft->getArray().assign(3, 9.0f);
        fft->execute();
        EXPECT_EQ(fft->getArray(), std::vector<float>(3, 9.0f));
        EXPECT_FALSE(fft->isDirty());
    }
}

TEST(ArrayFFT, WindowFollowsAChangeOfInputLength)
{
    // The window is cached per length and the work buffer is shared by every ArrayFFT: a
    // transform after a length change, or after another operator's transform, must equal
    // one computed by a fresh operator.
    const std::vector<float> x16 = randomSamples(16, 11);
    const std::vector<float> x8 = randomSamples(8, 12);
    const std::vector<float> x64 = randomSamples(64, 13);

    FftRig fresh16;
    const std::vector<float> expected16 = fresh16.spectrumOf(x16);
    FftRig fresh8;
    const std::vector<float> expected8 = fresh8.spectrumOf(x8);

    FftRig rig;
    rig.spectrumOf(x16);
    EXPECT_EQ(rig.spectrumOf(x8), expected8);
    FftRig other;
    other.spectrumOf(x64);
    EXPECT_EQ(rig.spectrumOf(x16), expected16);
}

TEST(ArrayFFT, InvalidationKeepsTheSpectrumLength)
{
    // The base class would refit to the input's length (8) on invalidation.
    FftRig rig;
    rig.spectrumOf(randomSamples(8, 5));
    rig.fft.invalidate();
    EXPECT_EQ(rig.fft.getCount(), 4u);
}

TEST(ArrayFFT, CleanOperatorKeepsItsSpectrumUntilInvalidated)
{
    FftRig rig;
    const std::vector<float> before = rig.spectrumOf(randomSamples(8, 6));
    rig.samples.getArray().assign(8, 1.0f);

    rig.fft.execute();
    EXPECT_EQ(rig.fft.getArray(), before);

    rig.fft.invalidate();
    rig.fft.execute();
    EXPECT_NEAR(rig.fft.getArray()[0], 4.0f, 0.0001f);
}

} // namespace
} // namespace zf
