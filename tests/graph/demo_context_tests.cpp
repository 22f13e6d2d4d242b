/*
 * Tests how a DemoContext picks the clips active at a time, and how time reaches the operators
 * that depend on it. setTime hands the global time to the context's receivers; a clip's update
 * then writes its local time to the receivers collected from its own graph. That order matters,
 * because both write to the same operators and the later one wins.
 */
#include "graph/demo_context.h"

#include <gtest/gtest.h>

#include "graph/animation_operator.h"
#include "graph/time_driver.h"
#include "graph/demo_settings.h"
#include "support/curve_fixtures.h"
#include "support/test_operator.h"

namespace zf {
namespace {

// Each test has a context of its own, current while it runs, so operators join it.
class DemoContextTest : public ::testing::Test {
protected:
    // Offset and scale keep their defaults, so this helper suits tests of which clip is active,
    // not of local time.
    static Clip clip(float start, float end, Operator* root = nullptr)
    {
        Clip c;
        c.root = root;
        c.start = start;
        c.end = end;
        return c;
    }

    DemoContext ctx;
    DemoContext::Scope scope{ctx};
};

TEST_F(DemoContextTest, StartsWithTheDefaultResolutionAndSettings)
{
    const DemoSettings s;
    EXPECT_EQ(s.samples, 2);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.quality, 2);
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(s.aspectRatio, 1.3333334f);
    EXPECT_TRUE(s.msLinear);
    EXPECT_TRUE(s.vertexTextures);
}

TEST_F(DemoContextTest, ActiveClipsUseWholeMillisecondsAndAnExclusiveEnd)
{
    // No operator lives at these addresses. They are labels compared by value, so activeClipsAt
    // must choose clips without following root.
    Operator* a = reinterpret_cast<Operator*>(0x10);
    Operator* b = reinterpret_cast<Operator*>(0x20);
    Operator* c = reinterpret_cast<Operator*>(0x30);
    ctx.tracks.push_back({clip(10.0f, 20.0f, a), clip(20.0f, 30.0f, b)});
    ctx.tracks.push_back({clip(12.346f, 15.0f, c)});

    const struct {
        float t;
        std::vector<Operator*> roots;
    } cases[] = {
        {9.999f, {}},
        {10.0f, {a}},
        {19.999f, {a}},
        {20.0f, {b}},          // end is exclusive; the next clip starts
        {12.3456f, {a, c}},    // treated as 12.346
        {12.3454f, {a}},       // treated as 12.345
        {19.9996f, {b}},       // rounds up to 20.000
        {30.0f, {}},
    };
    for (const auto& k : cases) {
        // Compared as an ordered list: at 12.3456 the clip of the first track has to come before
        // that of the second.
        std::vector<Operator*> roots;
        for (const Clip* active : ctx.activeClipsAt(k.t))
            roots.push_back(active->root);
        EXPECT_EQ(roots, k.roots) << "t = " << k.t;
    }
}

TEST_F(DemoContextTest, OverlappingClipsOnOneTrackAnswerTheEarlierOne)
{
    Operator* first = reinterpret_cast<Operator*>(0x10);
    Operator* second = reinterpret_cast<Operator*>(0x20);
    ctx.tracks.push_back({clip(0.0f, 10.0f, first), clip(5.0f, 15.0f, second)});
    // Both clips cover 7, but a track contributes one clip at most.
    const auto active = ctx.activeClipsAt(7.0f);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->root, first);
    // The fixture's scope makes current() the same context as ctx; -1 lies before both clips.
    EXPECT_TRUE(DemoContext::current().activeClipsAt(-1.0f).empty());
}

TEST_F(DemoContextTest, LocalTimeMapsElapsedGlobalTimeThroughScaleAndOffset)
{
    Clip c;
    c.start = 57.602f;
    c.offset = 59.385f;
    c.scale = 4.199f;
    // The elapsed 4.199 divided by the scale 4.199 is 1, and adding the offset 59.385 gives
    // 60.385.
    EXPECT_NEAR(c.localTime(61.801f), 60.385f, 2e-5f);
    // The cast turns the whole expression into double arithmetic. Float steps would round after
    // each operation and could miss the exact comparison below.
    const double exact = (static_cast<double>(61.801f) - 57.602f) / 4.199f + 59.385f;
    EXPECT_EQ(c.localTime(61.801f), static_cast<float>(exact)) << "double precision, rounded once";
}

TEST_F(DemoContextTest, SetTimeFeedsReceiversAndClipUpdateOverridesItsOwn)
{
    // Root with an animated parameter (value = time) and a LocalTime input.
    test::CountingOperator root;
    FloatOperator* p = root.add<FloatOperator>("amount");
    TimeDriver driver;
    AnimationOperator curve;
    curve.setCurve(test::keysOf({{0, 0}, {100, 100}}), 0, 0);
    connect(driver, curve);
    connect(curve, *p);
    LocalTime local;
    connect(local, root);
    // Joins the context's receivers like local does but is not connected to root, so the clip must
    // not collect it.
    LocalTime elsewhere;

    Clip c;
    c.root = &root;
    c.start = 10.0f;
    c.end = 20.0f;
    c.offset = 1.0f;
    c.scale = 2.0f;
    // Called once the graph is wired, because it gathers what can be reached from root at that
    // moment; links made later would not be in the lists.
    c.collectReceivers();
    ASSERT_EQ(c.animationDrivers.size(), 1u);
    ASSERT_EQ(c.localTimes.size(), 1u);

    ctx.setTime(14.0f);
    EXPECT_EQ(p->getValue(), 14.0f);
    EXPECT_EQ(local.getValue(), 14.0f);
    EXPECT_EQ(ctx.getTime(), 14.0f);

    // Follows setTime on purpose: the other way round, the global 14 would replace the clip's 3.
    c.update(14.0f);
    EXPECT_EQ(p->getValue(), 3.0f) << "(14 - 10) / 2 + 1";
    EXPECT_EQ(local.getValue(), 3.0f);
    EXPECT_EQ(elsewhere.getValue(), 14.0f) << "receivers outside the clip keep the global time";
}

TEST_F(DemoContextTest, SetTimeWithoutReceiversOnlyStoresTheTime)
{
    auto saved = ctx.timeReceivers;
    ctx.timeReceivers.clear();
    ctx.setTime(3.5f);
    EXPECT_EQ(ctx.getTime(), 3.5f);
    ctx.timeReceivers = saved;
}

} // namespace
} // namespace zf
