// MathInterpolator: trigger records drive eased transitions and a spring-like follower over
// the time of its last input.

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "graph/math_interpolator.h"
#include "graph/math_test_array.h"
#include "graph/random_generator.h"

namespace zf {
namespace {

using mathtest::HeldArray;

// A trigger record. Elements that are not read hold junk, so that reading the wrong one shows.
std::vector<float> command(float number, float base = 0, float range = 0, float trigger = 1)
{
    std::vector<float> record(10, 99.0f);
    record[0] = trigger;
    record[1] = number;
    record[2] = base;
    record[6] = range;
    return record;
}

// Inactive, and a jump if it were wrongly taken for active.
std::vector<float> quiet() { return command(3, 0, 0, 0); }

// Two trigger inputs and the time. Every rig starts the random sequence afresh.
struct Rig {
    HeldArray first{quiet()};
    HeldArray second{quiet()};
    FloatOperator clock;
    MathInterpolator op;

    Rig()
    {
        DemoContext::current().random.reset();
        connect(first, op);
        connect(second, op);
        connect(clock, op);
    }
    float at(float t)
    {
        clock.setValue(t);
        return op.getValue();
    }
    // One execute at time t with the given records, which are then quiet again.
    float fireAt(float t, std::vector<float> firstRecord, std::vector<float> secondRecord = quiet())
    {
        first.set(std::move(firstRecord));
        second.set(std::move(secondRecord));
        const float value = at(t);
        first.set(quiet());
        second.set(quiet());
        return value;
    }
};

TEST(MathInterpolator, LinearCommandMovesToTheTargetOverItsDuration)
{
    Rig rig;
    // Target 10, then a linear move over base 2 + no random share.
    EXPECT_EQ(rig.fireAt(1, command(1, 10), command(5, 2)), 0);
    EXPECT_EQ(rig.at(1.5f), 2.5f);
    EXPECT_EQ(rig.at(2.0f), 5.0f);
    EXPECT_EQ(rig.at(2.5f), 7.5f);
    // Past the end the value keeps the last one computed, even short of the target.
    EXPECT_EQ(rig.at(3.5f), 7.5f);

    Rig exact;
    exact.fireAt(1, command(1, 10), command(5, 2));
    EXPECT_EQ(exact.at(3.0f), 10.0f);
    EXPECT_EQ(exact.at(4.0f), 10.0f);
}

TEST(MathInterpolator, EasingModesShapeTheProgress)
{
    struct Case {
        int mode;
        float start, middle, end; // values at progress 0, 0.5 and 1 of a move from 0 to 10
    };
    // With pi taken as 3.1416 the curves miss 0 and 1 by a few millionths.
    const Case cases[] = {
        {5, 0.0f, 5.0f, 10.0f},
        {6, -7.2399802e-05f, 7.0710287f, 10.0f},
        {7, 0.0f, 2.9288669f, 9.9999256f},
        {8, 0.0f, 4.9999638f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Rig rig;
        EXPECT_FLOAT_EQ(rig.fireAt(1, command(1, 10), command(float(c.mode), 2)), c.start);
        EXPECT_FLOAT_EQ(rig.at(2), c.middle);
        EXPECT_FLOAT_EQ(rig.at(3), c.end);
    }
}

TEST(MathInterpolator, TimeGoingBackKeepsTheProgress)
{
    Rig rig;
    rig.fireAt(4, command(1, 10), command(5, 2));
    EXPECT_EQ(rig.at(5), 5.0f);
    // The start moves from 4 to 2, so time 3 is still halfway.
    EXPECT_EQ(rig.at(3), 5.0f);
    EXPECT_EQ(rig.at(4), 10.0f);
}

TEST(MathInterpolator, TargetCommandsSetAndJump)
{
    Rig rig;
    // The first draw of a run is 41; the triggers act in input order.
    EXPECT_EQ(rig.fireAt(1, command(1, 0, 32768), command(3)), 41.0f);
    // Relative: value 41 + base 1.
    EXPECT_EQ(rig.fireAt(2, command(2, 1), command(3)), 42.0f);
    // Setting the target alone does not move the value.
    EXPECT_EQ(rig.fireAt(3, command(1, 5)), 42.0f);
    EXPECT_EQ(rig.fireAt(4, command(3)), 5.0f);
}

TEST(MathInterpolator, OnlyTriggersAboveTheToleranceAct)
{
    struct Case {
        float trigger;
        float expected;
    };
    const Case cases[] = {{1, 7}, {-1, 7}, {0.0005f, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Rig rig;
        EXPECT_EQ(rig.fireAt(1, command(1, 7, 0, c.trigger), command(3)), c.expected);
    }
}

TEST(MathInterpolator, CommandNumbersAreTruncatedAndUnknownOnesIgnored)
{
    struct Case {
        float number;
        float expected; // after target 7 was set by the first trigger
    };
    const Case cases[] = {{3, 7}, {3.9f, 7}, {9, 0}, {-3, 0}, {1e10f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Rig rig;
        EXPECT_EQ(rig.fireAt(1, command(1, 7), command(c.number)), c.expected);
    }
}

TEST(MathInterpolator, FollowerAcceleratesTowardTheTargetAndSettlesNearIt)
{
    Rig rig;
    rig.at(0);
    // Target 10, stiffness 1. In its first step the follower only gains speed.
    EXPECT_EQ(rig.fireAt(0.25f, command(1, 10), command(4, 1)), 0.0f);
    EXPECT_FLOAT_EQ(rig.at(0.5f), 0.0625f);
    EXPECT_FLOAT_EQ(rig.at(0.75f), 0.18735714f);
    EXPECT_FLOAT_EQ(rig.at(1.0f), 0.37442225f);
    for (int step = 4; step < 200; ++step) {
        const float value = rig.at(0.25f * float(step + 1));
        if (step >= 30) {
            ASSERT_LT(std::fabs(value - 10.0f), 0.6f) << "step " << step;
        }
    }
}

TEST(MathInterpolator, StopCommandHaltsTheFollower)
{
    struct Case {
        float number;
        bool stops;
    };
    // A command number that is not a number counts as 0.
    const Case cases[] = {{0, true}, {std::numeric_limits<float>::quiet_NaN(), true}, {9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Rig rig;
        rig.at(0);
        rig.fireAt(0.25f, command(1, 10), command(4, 1));
        const float moving = rig.at(2.5f);
        const float afterCommand = rig.fireAt(2.75f, command(c.number));
        const float later = rig.at(3.5f);
        if (c.stops) {
            EXPECT_EQ(afterCommand, moving);
            EXPECT_EQ(later, moving);
        } else {
            EXPECT_GT(afterCommand, moving);
            EXPECT_GT(later, afterCommand);
        }
    }
}

TEST(MathInterpolator, StopCommandEndsARunningInterpolationAtItsEnd)
{
    Rig rig;
    rig.fireAt(1, command(1, 10), command(5, 2));
    EXPECT_EQ(rig.at(1.5f), 2.5f);
    EXPECT_EQ(rig.fireAt(2, command(0)), 10.0f);
    EXPECT_EQ(rig.at(2.5f), 10.0f);
}

TEST(MathInterpolator, ZeroDurationKeepsTheValue)
{
    for (float zero : {0.0f, -0.0f}) {
        SCOPED_TRACE(std::signbit(zero) ? "-0" : "+0");
        Rig rig;
        EXPECT_EQ(rig.fireAt(1, command(1, 3), command(3)), 3.0f);
        EXPECT_EQ(rig.fireAt(1, command(1, 10), command(5, zero, zero)), 3.0f);
        EXPECT_EQ(rig.at(2), 3.0f);
        EXPECT_EQ(rig.at(5), 3.0f);
    }
}

// Each project draws from its own generator: two projects alive at once, their interpolators
// firing in turn, draw the same targets as each project alone.
TEST(MathInterpolator, TwoProjectsInterleavedDrawWhatEachDrawsAlone)
{
    const auto targets = [](std::vector<std::pair<DemoContext*, Rig*>> order) {
        std::vector<float> drawn;
        float t = 0;
        for (auto [context, rig] : order) {
            const DemoContext::Scope current(*context);
            t += 1;
            // A random target, then a jump to it.
            drawn.push_back(rig->fireAt(t, command(1, 0, 100), command(3, 0, 0)));
        }
        return drawn;
    };
    DemoContext a, b, alone;
    std::unique_ptr<Rig> rigA, rigB, rigAlone;
    for (auto [context, rig] : {std::pair{&a, &rigA}, {&b, &rigB}, {&alone, &rigAlone}}) {
        const DemoContext::Scope current(*context);
        *rig = std::make_unique<Rig>();
    }
    const std::vector<float> interleaved =
        targets({{&a, rigA.get()}, {&b, rigB.get()}, {&a, rigA.get()}, {&b, rigB.get()}, {&a, rigA.get()}});
    const std::vector<float> single = targets({{&alone, rigAlone.get()}, {&alone, rigAlone.get()}, {&alone, rigAlone.get()}});
    EXPECT_EQ((std::vector<float>{interleaved[0], interleaved[2], interleaved[4]}), single);
    EXPECT_EQ((std::vector<float>{interleaved[1], interleaved[3]}), (std::vector<float>{single[0], single[1]}));
    EXPECT_NE(single[0], single[1]) << "the draws move on";
}

TEST(MathInterpolator, ReadingTwiceRunsTheCommandsOnce)
{
    Rig rig;
    rig.first.set(command(1, 0, 32768));
    rig.at(1);
    rig.op.getValue();
    EXPECT_EQ(DemoContext::current().random.draw(), 18467);
}

TEST(MathInterpolator, MalformedInputsResetTheState)
{
    struct Case {
        const char* name;
        std::function<void(Rig&, FloatOperator&)> breakIt;
    };
    const Case cases[] = {
        {"no inputs", [](Rig& r, FloatOperator&) { r.op.inputs.clear(); }},
        {"only the time", [](Rig& r, FloatOperator&) { r.op.inputs = {&r.clock}; }},
        {"time is no float operator",
         [](Rig& r, FloatOperator&) { r.op.inputs = {&r.first, &r.second}; }},
        {"trigger is no array",
         [](Rig& r, FloatOperator& stray) { r.op.inputs = {&r.first, &stray, &r.clock}; }},
        {"short record after a command",
         [](Rig& r, FloatOperator&) {
             r.first.set(command(1, 20));
             r.second.set(std::vector<float>(9, 0.0f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        FloatOperator stray;
        rig.fireAt(1, command(1, 10), command(5, 2));
        ASSERT_EQ(rig.at(2), 5.0f);

        c.breakIt(rig, stray);
        rig.op.invalidate();
        EXPECT_EQ(rig.op.getValue(), 0.0f);

        // Repaired: no interpolation runs any more, and the target is back at 0.
        rig.op.inputs = {&rig.first, &rig.second, &rig.clock};
        rig.first.set(quiet());
        rig.second.set(quiet());
        EXPECT_EQ(rig.at(2.5f), 0.0f);
        EXPECT_EQ(rig.fireAt(3, command(3)), 0.0f);
    }
}

} // namespace
} // namespace zf
