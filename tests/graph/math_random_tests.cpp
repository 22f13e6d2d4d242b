// The interpolators' process-wide random generator.

#include <gtest/gtest.h>

#include "graph/random_generator.h"

namespace zf {
namespace {

TEST(RandomGenerator, DrawsTheSameSequenceEveryRun)
{
    RandomGenerator generator;
    // The fourth and fifth numbers have bit 15 set before the 15-bit mask.
    for (int expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(generator.draw(), expected);
    generator.reset();
    EXPECT_EQ(generator.draw(), 41);
}

TEST(RandomGenerator, AmountScalesOneDrawIntoTheRange)
{
    RandomGenerator generator;
    EXPECT_EQ(generator.amount(0, 32768), 41.0f);
    EXPECT_EQ(generator.amount(1, 32768), 18468.0f);
}

TEST(RandomGenerator, AmountDrawsAlsoForAnEmptyRange)
{
    RandomGenerator generator;
    EXPECT_EQ(generator.amount(5, 0), 5.0f);
    EXPECT_EQ(generator.draw(), 18467);
}

TEST(RandomGenerator, AmountIsComputedInDoubleAndRoundedOnce)
{
    RandomGenerator generator;
    // 41 x 0.1f / 32768 + 0.0001f rounded once; rounding after every step would end one unit
    // in the last place lower, at 2.25122058e-4f.
    EXPECT_EQ(generator.amount(0.0001f, 0.1f), 2.25122072e-4f);
}

} // namespace
} // namespace zf
