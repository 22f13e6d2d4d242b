#include <gtest/gtest.h>

#include <vector>

#include "graph/array_constant.h"

namespace zf {
namespace {

TEST(ArrayConstant, StartsWith512ZerosAndExecutesToSizeCopiesOfValue)
{
    ArrayConstant c;
    EXPECT_EQ(c.getArray(), std::vector<float>(512, 0.0f));

    c.sizeParam().setValue(5);
    c.valueParam().setValue(2.5f);
    c.execute();

    EXPECT_EQ(c.getArray(), std::vector<float>(5, 2.5f));
    EXPECT_FALSE(c.isDirty());
}

TEST(ArrayConstant, NegativeSizeGivesAnEmptyArray)
{
    ArrayConstant c;
    c.sizeParam().setValue(-4);
    c.execute();
    EXPECT_TRUE(c.getArray().empty());
}

TEST(ArrayConstant, CleanArrayKeepsWrittenSamplesUntilAParameterChanges)
{
    // As the music's receiver the array is written from outside and kept clean; its own
    // execute must then leave the samples alone.
    ArrayConstant c;
    c.sizeParam().setValue(4);
    c.execute();
    c.getArray() = {1.0f, 2.0f, 3.0f, 4.0f};

    c.execute();
    EXPECT_EQ(c.getArray(), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));

    c.valueParam().setValue(-1.0f);
    EXPECT_TRUE(c.isDirty());
    c.execute();
    EXPECT_EQ(c.getArray(), std::vector<float>(4, -1.0f));
}

} // namespace
} // namespace zf
