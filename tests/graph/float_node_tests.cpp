// LocalTime, SwitchFloat, the adapters and the graph walks that build clip receiver lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "graph/animation_operator.h"
#include "graph/float_adapters.h"
#include "graph/graph_walks.h"
#include "graph/switch_float.h"
#include "graph/time_driver.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "graph/demo_context.h"
#include "support/curve_fixtures.h"
#include "support/test_operator.h"

namespace zf {
namespace {

using test::CountingOperator;

// Compares addresses and never follows op, so it can also be asked about an operator that has
// already been destroyed.
bool isReceiver(Operator* op)
{
    const auto& r = DemoContext::current().timeReceivers;
    return std::find(r.begin(), r.end(), op) != r.end();
}

TEST(LocalTime, JoinsTheTimeReceiversForItsLifetime)
{
    // Outlives the LocalTime so that its address can still be looked up after the destructor has
    // run.
    Operator* address = nullptr;
    {
        LocalTime t;
        address = &t;
        EXPECT_EQ(t.getValue(), 0.0f);
        EXPECT_EQ(t.getTypeId(), 13);
        EXPECT_TRUE(isReceiver(&t));
    }
    EXPECT_FALSE(isReceiver(address));
}

TEST(LocalTime, SetValueDirtiesEverythingDownstream)
{
    LocalTime t;
    CountingOperator a, b;
    connect(t, a);
    connect(a, b);
    // Both are executed first so that they are clean; otherwise the dirty checks would pass
    // without setValue doing anything. b is linked only to a, so it shows that the invalidation
    // travels further than one step.
    a.execute();
    b.execute();
    t.setValue(2.5f);
    EXPECT_TRUE(a.isDirty());
    EXPECT_TRUE(b.isDirty());
    EXPECT_EQ(t.getValue(), 2.5f);
}

TEST(LocalTime, ReadsNothingFromTheBlob)
{
    // There are bytes to consume, so a stray read would move the position instead of merely
    // running out of data.
    const std::vector<std::uint8_t> bytes = {0, 0, 0, 0};
    BlobReader in(bytes);
    LocalTime t;
    t.load(in);
    EXPECT_EQ(in.position(), 0u);
}

TEST(SwitchFloat, SelectorPicksAnInputAndOutOfRangePicksTheLast)
{
    FloatOperator a, b, c;
    a.setValue(10.0f);
    b.setValue(20.0f);
    c.setValue(30.0f);
    // With three inputs the last index is 2; a selector of 7 or -1 falls back to it and yields 30.
    const struct {
        int selector;
        float expected;
    } cases[] = {{0, 10.0f}, {1, 20.0f}, {2, 30.0f}, {7, 30.0f}, {-1, 30.0f}};
    for (const auto& k : cases) {
        // A new switch per case keeps a value computed for an earlier selector from influencing
        // the result.
        SwitchFloat s;
        connect(a, s);
        connect(b, s);
        connect(c, s);
        static_cast<IntOperator*>(s.parameter(0))->setValue(k.selector);
        EXPECT_EQ(s.getValue(), k.expected) << "selector " << k.selector;
    }
}

TEST(SwitchFloat, WithoutInputsKeepsItsValueAndLoadsOnlyTheSelector)
{
    BlobWriter w;
    // A mode byte and the four-byte selector are the whole record. The selector 2 points at no
    // input here, so getValue has to cope with an empty input list and stays at 0.
    w.byte(0);
    w.int32(2);
    SwitchFloat s;
    BlobReader in(w.bytes());
    s.load(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(static_cast<IntOperator*>(s.parameter(0))->getValue(), 2);
    EXPECT_EQ(s.getValue(), 0.0f);
}

TEST(FloatAdapters, NestedAdaptersForwardTheOwnersInputsOrZero)
{
    FloatOperator x, y;
    x.setValue(3.0f);
    y.setValue(4.0f);
    Float4Adapter adapter;
    connect(x, adapter);
    connect(y, adapter);
    EXPECT_EQ(adapter.output(0).getValue(), 3.0f);
    EXPECT_EQ(adapter.output(1).getValue(), 4.0f);
    // Only two inputs are connected, so outputs 2 and 3 have nothing to forward and give 0.
    EXPECT_EQ(adapter.output(2).getValue(), 0.0f);
    EXPECT_EQ(adapter.output(3).getValue(), 0.0f);
    EXPECT_EQ(adapter.output(3).getTypeId(), 14);
}

TEST(FloatAdapters, InvalidateWalksTheNestedAdaptersNotTheOwnOutputs)
{
    FloatOperator x;
    Float2Adapter adapter;
    CountingOperator treeOutput, linked;
    connect(x, adapter);
    // treeOutput is linked to the adapter itself, while linked hangs on one of its nested outputs;
    // invalidation is expected to reach only the second.
    connect(adapter, treeOutput);
    connect(adapter.output(1), linked);
    // Starts both from a clean state, so a dirty flag afterwards can only come from the change of
    // x.
    treeOutput.execute();
    linked.execute();
    const int before = adapter.getChangeCounter();

    x.setValue(1.0f);
    EXPECT_EQ(adapter.getChangeCounter(), before + 1);
    // x is input 0 and linked reads output 1, so invalidation is not narrowed to the output that
    // matches the changed input.
    EXPECT_TRUE(linked.isDirty());
    EXPECT_FALSE(treeOutput.isDirty());
}

// A root with an animated parameter, an input chain holding a LocalTime two levels down,
// and a second input that reaches the same LocalTime again.
struct WalkFixture {
    CountingOperator root, middle, other;
    FloatOperator* amount;
    FloatOperator driver;
    AnimationOperator curve;
    LocalTime local;

    WalkFixture()
    {
        // The animated chain runs from driver through curve into this parameter of root, while the
        // LocalTime arrives through root's inputs. Each walk can thus be tested on the same graph.
        amount = root.add<FloatOperator>("amount");
        curve.setCurve(test::keysOf({{0, 1}}), 0, 0);
        connect(driver, curve);
        connect(curve, *amount);
        connect(local, middle);
        connect(middle, root);
        // Opens the second path to the same LocalTime, this time through other.
        connect(local, other);
        connect(other, root);
    }
};

TEST(GraphWalks, DriverWalkFindsTheDriversOfAnimatedParameters)
{
    WalkFixture f;
    std::vector<FloatOperator*> drivers;
    collectAnimationDrivers(&f.root, drivers);
    ASSERT_EQ(drivers.size(), 1u);
    // The walk reports the operator feeding the curve, not the curve or the parameter, since the
    // driver is where a time has to be written.
    EXPECT_EQ(drivers[0], &f.driver);
}

TEST(GraphWalks, DriverWalkIgnoresOperatorsWithTwoInputsAndFollowsParameters)
{
    WalkFixture f;
    FloatOperator extra;
    connect(extra, *f.amount); // the curve is no longer the single input
    std::vector<FloatOperator*> drivers;
    collectAnimationDrivers(&f.root, drivers);
    EXPECT_TRUE(drivers.empty());

    // The parameter "plain" has no input and must be passed over without ending the search, so
    // that the second one is still found.
    CountingOperator outer;
    outer.add<FloatOperator>("plain");
    auto* nested = outer.add<FloatOperator>("animated");
    FloatOperator driver;
    AnimationOperator curve;
    connect(driver, curve);
    connect(curve, *nested);
    // drivers is still empty from the check above, so the single entry expected next comes from
    // this walk alone.
    collectAnimationDrivers(&outer, drivers);
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0], &driver);
}

TEST(GraphWalks, LocalTimeWalkFollowsInputsOncePerPath)
{
    WalkFixture f;
    std::vector<FloatOperator*> found;
    collectLocalTimes(&f.root, found);
    // The walk keeps no record of visited operators' results: one LocalTime reached through middle
    // and through other is listed twice, and users of the list must accept duplicates.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &f.local);
    EXPECT_EQ(found[1], &f.local);
    found.clear();
    // A clip may have no root, so a null start has to end the walk with nothing found.
    collectLocalTimes(nullptr, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
} // namespace zf

namespace zf {
namespace {

// A clip's time reaches a LocalTime that feeds a vector parameter through a float adapter: the
// walk steps from the component the parameter reads to the adapter that holds its value.
TEST(GraphWalks, LocalTimeWalkFollowsAVectorLinkIntoItsAdapter)
{
    LocalTime local;
    FloatOperator constant;
    Float2Adapter adapter;
    connect(local, adapter);
    connect(constant, adapter);
    FloatOperator component; // stands for one component of a linked vector parameter
    // component is linked to a nested output and not to the adapter, so following inputs alone
    // would stop at that output. The walk has to go from there to the adapter and on through its
    // inputs to reach local.
    connect(adapter.output(0), component);

    std::vector<FloatOperator*> found;
    collectLocalTimes(&component, found);
    // constant is also an input of the adapter but no LocalTime, so it is not collected.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &local);
    // Asked for output 1, valueSources names the owning adapter and not constant, the input whose
    // value that output forwards.
    const std::vector<Operator*> sources = valueSources(adapter.output(1));
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0], &adapter);
}

} // namespace
} // namespace zf
