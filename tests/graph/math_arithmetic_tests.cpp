// Clamp, Multiply, Sub and Threshold over float inputs.

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graph/clamp.h"
#include "graph/multiply.h"
#include "graph/sub.h"
#include "graph/threshold.h"

namespace zf {
namespace {

// Float operators holding the given values, connected in order as inputs of `op`.
class Inputs {
public:
    // The operator's `inputs` list holds plain pointers to these sources, so this object has to
    // stay alive for as long as `op` is evaluated.
    Inputs(Operator& op, const std::vector<float>& values)
    {
        for (float v : values) {
            sources_.push_back(std::make_unique<FloatOperator>());
            sources_.back()->setValue(v);
            connect(*sources_.back(), op);
        }
    }
    FloatOperator& operator[](std::size_t i) { return *sources_[i]; }

private:
    // Held by pointer, so that growing the vector leaves the addresses already connected to the
    // operator valid.
    std::vector<std::unique_ptr<FloatOperator>> sources_;
};

// `i` follows the operator's parameter order: for Clamp, 0 is min and 1 is max.
void floatParameter(Operator& op, std::size_t i, float x)
{
    op.parameter(i)->asFloat()->setValue(x);
}

TEST(Clamp, LimitsItsInputOrAnswersMin)
{
    struct Case {
        float min, max;
        std::vector<float> inputs;
        float expected;
    };
    const Case cases[] = {
        {0, 1, {1.5f}, 1},
        {0, 1, {-2}, 0},
        {0, 1, {0.25f}, 0.25f},
        {0, 1, {}, 0},
        {0.75f, 1, {}, 0.75f},
        {0.75f, 1, {0.5f, 0.5f}, 0.75f}, // not exactly one input: min
        // min > max: below min gives min, anything else gives max.
        {2, 1, {1.5f}, 2},
        {2, 1, {3}, 1},
        {2, 1, {2}, 1},
    };
    for (const Case& c : cases) {
        // An empty input list has no element 0 to print, hence the fallback to 0.
        SCOPED_TRACE(testing::Message() << "min " << c.min << " max " << c.max << " inputs "
                                        << c.inputs.size() << " first "
                                        << (c.inputs.empty() ? 0 : c.inputs[0]));
        Clamp clamp;
        floatParameter(clamp, 0, c.min);
        floatParameter(clamp, 1, c.max);
        Inputs in(clamp, c.inputs);
        EXPECT_EQ(clamp.getValue(), c.expected);
    }
}

TEST(Clamp, FollowsChangesOfItsBounds)
{
    Clamp clamp;
    floatParameter(clamp, 0, 0);
    floatParameter(clamp, 1, 1);
    // 5 lies above both upper bounds, so the answer is the max in force: 1, then 4. The second
    // read gives 4 only if changing a parameter makes the clamp evaluate again.
    Inputs in(clamp, {5});
    EXPECT_EQ(clamp.getValue(), 1);
    floatParameter(clamp, 1, 4);
    EXPECT_EQ(clamp.getValue(), 4);
}

TEST(Multiply, MultipliesAllInputsInSinglePrecision)
{
    struct Case {
        std::vector<float> inputs;
        float expected;
    };
    // e^2 = 1 + 2^-11 + 2^-24 is a tie in single precision and rounds to 1 + 2^-11; times e
    // that is 1 + 3 * 2^-12 + 2^-23. Rounding only the exact cube would end in 2^-22 instead.
    const float e = 1.0f + std::ldexp(1.0f, -12);
    // 2^-23 is the spacing of floats just above 1, so each partial sum is exact and the expected
    // value is not itself rounded.
    const float cubeInSinglePrecision = 1.0f + 3 * std::ldexp(1.0f, -12) + std::ldexp(1.0f, -23);
    const Case cases[] = {
        {{2, 3, 4}, 24},
        {{-2, 0.5f}, -1},
        {{e, e, e}, cubeInSinglePrecision},
    };
    for (const Case& c : cases) {
        Multiply multiply;
        Inputs in(multiply, c.inputs);
        EXPECT_EQ(multiply.getValue(), c.expected);
    }
}

TEST(Multiply, WithOneInputKeepsItsPreviousValue)
{
    Multiply multiply;
    Inputs in(multiply, {2, 3});
    EXPECT_EQ(multiply.getValue(), 6);

    // Shrinking the list does not notify the operator; setting the remaining input does. Getting 6
    // and not 7 then shows that the old product is kept.
    multiply.inputs.pop_back();
    in[0].setValue(7);
    EXPECT_EQ(multiply.getValue(), 6);

    // With no earlier product to keep, the value is still the initial 0.
    Multiply fresh;
    Inputs one(fresh, {7});
    EXPECT_EQ(fresh.getValue(), 0);
}

TEST(Sub, SubtractsInputOneFromInputZeroOnlyWithExactlyTwoInputs)
{
    struct Case {
        std::vector<float> inputs;
        float expected;
    };
    // The swapped pair pins the operand order. For three inputs, 5 - 3 - 1 would be 1 and 5 - 3
    // would be 2, so 0 shows that neither is computed.
    const Case cases[] = {
        {{5, 3}, 2},
        {{3, 5}, -2},
        {{5, 3, 1}, 0},
        {{5}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs.size() << " inputs");
        Sub sub;
        Inputs in(sub, c.inputs);
        EXPECT_EQ(sub.getValue(), c.expected);
    }
}

TEST(Sub, DropsToZeroWhenAnInputIsAdded)
{
    Sub sub;
    Inputs in(sub, {5, 3});
    EXPECT_EQ(sub.getValue(), 2);
    FloatOperator third;
    connect(third, sub);
    // Set after connecting, so that `sub` evaluates again with three inputs. Unlike Multiply it
    // does not keep its last result.
    third.setValue(1);
    EXPECT_EQ(sub.getValue(), 0);
}

TEST(Threshold, IsOneOnlyAboveTheThreshold)
{
    struct Case {
        float input;
        float expected;
    };
    // 0.5 is exact in binary, so the first case tests true equality, which does not count as
    // above. Comparisons with NaN are false, which gives 0.
    const Case cases[] = {
        {0.5f, 0},
        {0.51f, 1},
        {-1, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Threshold threshold;
        floatParameter(threshold, 0, 0.5f);
        Inputs in(threshold, {c.input});
        EXPECT_EQ(threshold.getValue(), c.expected);
    }
}

TEST(Threshold, WithoutExactlyOneInputKeepsItsPreviousValue)
{
    Threshold threshold;
    floatParameter(threshold, 0, 0.5f);
    // Input 0 is already above 0.5, so the 0 read here is the initial value and not a result.
    Inputs in(threshold, {1, 0});
    EXPECT_EQ(threshold.getValue(), 0);

    threshold.inputs.pop_back();
    in[0].setValue(1);
    EXPECT_EQ(threshold.getValue(), 1);

    FloatOperator extra;
    connect(extra, threshold);
    // With a single input this 0 would turn the answer to 0; with two connected, the earlier 1
    // stays.
    in[0].setValue(0);
    EXPECT_EQ(threshold.getValue(), 1);
}

} // namespace
} // namespace zf
