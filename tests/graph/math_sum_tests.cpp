// Sum over a band of an array input.

#include <vector>

#include <gtest/gtest.h>

#include "graph/math_test_array.h"
#include "graph/sum.h"

namespace zf {
namespace {

using mathtest::HeldArray;

void setRange(Sum& sum, int first, int end)
{
    static_cast<Vector2IntOperator*>(sum.parameter(0))->set({first, end});
}

TEST(Sum, AddsTheElementsOfTheRangeCutToTheArray)
{
    // Powers of two, so every sum names the elements it took.
    const std::vector<float> eight = {1, 2, 4, 8, 16, 32, 64, 128};
    struct Case {
        std::vector<float> elements;
        int first, end;
        float expected;
    };
    const Case cases[] = {
        {eight, -3, 100, 255},
        {eight, 5, 3, 0},
        {eight, 2, 5, 4 + 8 + 16},
        {eight, 0, 0, 0},
        {eight, 6, 8, 64 + 128},
        {eight, 7, 100, 128},
        {eight, 8, 9, 0},
        {eight, -5, -1, 0},
        {{}, 0, 10, 0},
        // Single precision: each 1 is lost against 2^24; a double sum would give 2^24 + 2.
        {{16777216, 1, 1}, 0, 3, 16777216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.first << ", " << c.end << " over "
                                        << c.elements.size());
        HeldArray array(c.elements);
        Sum sum;
        setRange(sum, c.first, c.end);
        connect(array, sum);
        EXPECT_EQ(sum.getValue(), c.expected);
    }
}

TEST(Sum, FollowsChangesOfItsArray)
{
    HeldArray array({1, 2, 3});
    Sum sum;
    setRange(sum, 0, 3);
    connect(array, sum);
    EXPECT_EQ(sum.getValue(), 6);

    array.set({10, 20, 30, 40});
    EXPECT_EQ(sum.getValue(), 60);
    EXPECT_FALSE(array.isDirty());
}

TEST(Sum, KeepsItsValueWithoutExactlyOneArrayInput)
{
    HeldArray array({1, 2, 3});
    Sum sum;
    setRange(sum, 0, 3);
    connect(array, sum);
    EXPECT_EQ(sum.getValue(), 6);

    // A float operator is no array: it counts as no input.
    FloatOperator notAnArray;
    sum.inputs[0] = &notAnArray;
    sum.invalidate();
    EXPECT_EQ(sum.getValue(), 6);

    HeldArray second({5});
    sum.inputs = {&array, &second};
    sum.invalidate();
    EXPECT_EQ(sum.getValue(), 6);
}

} // namespace
} // namespace zf
