/*
 * Tests how ArrayInterpolationTrigger lays out its ten floats: the input at 0, the selector at 1,
 * range A at 2 to 5 and range B at 6 to 9. A parameter change dirties the operator and the next
 * execute packs again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graph/array_interpolation_trigger.h"
#include "graph/float_operator.h"

namespace zf {
namespace {

TEST(ArrayInterpolationTrigger, PacksInputSelectorAndBothRanges)
{
    FloatOperator input;
    ArrayInterpolationTrigger t;
    connect(input, t);
    input.setValue(0.75f);
    t.selectorParam().setValue(3);
    t.rangeAParam().set({1.0f, 2.0f, 3.0f, 4.0f});
    t.rangeBParam().set({5.0f, 6.0f, 7.0f, 8.0f});

    t.execute();
    EXPECT_EQ(t.getArray(),
              (std::vector<float>{0.75f, 3.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}));

    // A change of a range component reaches the trigger through the vector parameter.
    t.rangeBParam().set({5.0f, -6.0f, 7.0f, 8.0f});
    ASSERT_TRUE(t.isDirty());
    t.execute();
    // Index 7 is the second component of range B: two leading values, four of range A, then one
    // more.
    EXPECT_EQ(t.getArray()[7], -6.0f);
}

TEST(ArrayInterpolationTrigger, WithoutExactlyOneInputHoldsTenZeros)
{
    FloatOperator x;
    FloatOperator y;
    ArrayInterpolationTrigger none;
    ArrayInterpolationTrigger two;
    connect(x, two);
    connect(y, two);
    for (ArrayInterpolationTrigger* t : {&none, &two}) {
        t->selectorParam().setValue(3);
        // Filled with nines so that the zeros must come from execute and cannot be left over.
        t->getArray().assign(10, 9.0f);
        t->execute();
        EXPECT_EQ(t->getArray(), std::vector<float>(10, 0.0f));
    }
}

} // namespace
} // namespace zf
