/*
 * Checks how parameter operators take their value from a blob: a constant stored in place, curves
 * driven by time, or a link to another item. Tests write a mode byte and its payload with
 * BlobWriter and hand it to loadFrom; a linked parameter then needs resolveLinks with an item
 * table before it follows its source. Animated parameters add a driver to the timeReceivers of the
 * current DemoContext, which the tests share, so sizes are compared with the size before and not
 * with a fixed number.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "graph/animation_operator.h"
#include "graph/basic_operator.h"
#include "graph/float_adapters.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "graph/demo_context.h"
#include "support/curve_fixtures.h"
#include "support/test_operator.h"

namespace zf {
namespace {

using test::writeCurve;

// Expects the load to end exactly at the last byte, so a parameter that reads too little of its
// payload fails here even if its value comes out right.
void loadFrom(Operator& op, const BlobWriter& w)
{
    BlobReader in(w.bytes());
    op.load(in);
    EXPECT_TRUE(in.atEnd()) << "load stopped at byte " << in.position() << " of " << w.size();
}

// Counts entries instead of looking for one, so a driver registered twice would show as 2.
std::size_t receiverCount(Operator* op)
{
    const auto& r = DemoContext::current().timeReceivers;
    return static_cast<std::size_t>(std::count(r.begin(), r.end(), op));
}

TEST(Parameters, ConstantsOfEveryKind)
{
    BlobWriter w;
    w.byte(ModeConstant);
    // This is -51/512, which a float holds exactly, so the comparison needs no tolerance.
    w.fixed24(-0.099609375);
    FloatOperator f;
    loadFrom(f, w);
    EXPECT_EQ(f.getValue(), -0.099609375f);

    BlobWriter wi;
    wi.byte(ModeConstant);
    wi.int32(-7);
    IntOperator i;
    loadFrom(i, wi);
    EXPECT_EQ(i.getValue(), -7);

    BlobWriter wc;
    wc.byte(ModeConstant);
    // A colour constant takes one byte per component, in component order, where an integer
    // constant takes an int32: 0x9A is 154 and 0x66 is 102.
    for (std::uint8_t b : {0x9A, 0xFF, 0xFF, 0x66})
        wc.byte(b);
    ColorOperator c;
    loadFrom(c, wc);
    EXPECT_EQ(c.getColor(), (std::array<std::uint8_t, 4>{154, 255, 255, 102}));

    BlobWriter wv;
    wv.byte(ModeConstant);
    wv.fixed24(1.5);
    wv.fixed24(-2);
    wv.fixed24(3);
    Vector3FloatOperator v;
    loadFrom(v, wv);
    const Vector3 got = v.get();
    EXPECT_EQ(got.x, 1.5f);
    EXPECT_EQ(got.y, -2.0f);
    EXPECT_EQ(got.z, 3.0f);

    BlobWriter wv2;
    wv2.byte(ModeConstant);
    wv2.int32(640);
    wv2.int32(-480);
    Vector2IntOperator v2;
    loadFrom(v2, wv2);
    EXPECT_EQ(v2.get().x, 640);
    EXPECT_EQ(v2.get().y, -480);
}

TEST(Parameters, ColorGetterTakesTheLowEightBitsOfEachComponent)
{
    ColorOperator c;
    // Components are cut to their low byte, not clamped: 0x1FF is 511 and leaves 255, and -1 has
    // all its bits set and leaves 255 too, where clamping would give 0.
    static_cast<IntOperator*>(c.parameter(0))->setValue(0x1FF);
    static_cast<IntOperator*>(c.parameter(3))->setValue(-1);
    EXPECT_EQ(c.getColor()[0], 0xFF);
    EXPECT_EQ(c.getColor()[3], 0xFF);
    // The packed colour holds component 0 in its lowest byte, so 0x44 comes out first and 0x11
    // last.
    c.setColor(0x11223344u);
    EXPECT_EQ(c.getColor(), (std::array<std::uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
}

TEST(Parameters, UnknownModeReadsNothingMoreAndKeepsTheValue)
{
    BlobWriter w;
    // Nothing follows the mode byte, and loadFrom expects the load to stop right there, so a load
    // that went on to look for a payload would not pass.
    w.byte(3);
    FloatOperator f;
    f.setValue(4.0f);
    loadFrom(f, w);
    EXPECT_EQ(f.getValue(), 4.0f);
    EXPECT_EQ(f.linkIndex(), -1);
}

TEST(Parameters, AnimatedFloatIsDrivenThroughItsOwnCurve)
{
    BlobWriter w;
    w.byte(ModeAnimated);
    writeCurve(w, 0, 0, {{0, 0}, {1, 10}});
    FloatOperator f;
    loadFrom(f, w);

    // The chain runs from the driver through an AnimationOperator, the curve, to the parameter;
    // the driver is the one entry that time has to reach.
    Operator* driver = f.source().driver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(receiverCount(driver), 1u);
    ASSERT_EQ(f.inputs.size(), 1u);
    EXPECT_EQ(f.inputs[0]->getTypeId(), int(TypeId::AnimationOperator));
    EXPECT_EQ(f.inputs[0]->inputs[0], driver);

    // Setting the driver by hand stands in for the time: a quarter of the way from (0, 0) to (1,
    // 10) gives 0.25 * 10 = 2.5.
    driver->asFloat()->setValue(0.25f);
    EXPECT_EQ(f.getValue(), 2.5f);
}

TEST(Parameters, AnimatedVectorSharesOneDriverAmongItsComponentCurves)
{
    BlobWriter w;
    w.byte(ModeAnimated);
    // Each curve has a single key and so the same value at any time; the values 1, 2 and 3 tell
    // which curve ended up in which component.
    writeCurve(w, 0, 0, {{0, 1}});
    writeCurve(w, 0, 0, {{0, 2}});
    writeCurve(w, 0, 0, {{0, 3}});
    const std::size_t before = DemoContext::current().timeReceivers.size();
    Vector3FloatOperator v;
    loadFrom(v, w);

    EXPECT_EQ(DemoContext::current().timeReceivers.size(), before + 1) << "one driver";
    Operator* driver = v.source().driver();
    ASSERT_EQ(driver->outputs.size(), 3u) << "one curve per component";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(v.parameter(i)->inputs.at(0), v.source().curve(i));

    driver->asFloat()->setValue(5.0f);
    const Vector3 got = v.get();
    EXPECT_EQ(got.x, 1.0f) << "curves are read in component order";
    EXPECT_EQ(got.y, 2.0f);
    EXPECT_EQ(got.z, 3.0f);
}

TEST(Parameters, DriversLeaveTheTimeReceiversWithTheirParameter)
{
    const std::size_t before = DemoContext::current().timeReceivers.size();
    {
        BlobWriter w;
        w.byte(ModeAnimated);
        writeCurve(w, 0, 0, {{0, 1}});
        // Destroyed at the end of this block, and its driver has to leave the shared list with it.
        IntOperator i;
        loadFrom(i, w);
        EXPECT_EQ(DemoContext::current().timeReceivers.size(), before + 1);
    }
    EXPECT_EQ(DemoContext::current().timeReceivers.size(), before);
}

TEST(Parameters, IntegerLinkedToAFloatRoundsHalvesUp)
{
    // The conversion adds a half and truncates towards zero: 2.5 becomes 3.0 and gives 3, 2.4999
    // stays below 3 and gives 2, -1.4 becomes -0.9 and gives 0, and -2.5 becomes -2. A float
    // beyond the int range, such as 1e20, gives the largest int.
    const struct {
        float source;
        int expected;
    } cases[] = {{2.5f, 3}, {2.4999f, 2}, {0.0f, 0}, {-1.4f, 0}, {-2.5f, -2}, {1e20f, 2147483647}};

    for (const auto& c : cases) {
        FloatOperator source;
        BlobWriter w;
        w.byte(ModeLinked);
        w.int32(1);
        IntOperator i;
        loadFrom(i, w);
        // Entry 0 stays null because item 0 cannot be linked to; index 1 is the first that names
        // an operator.
        const ItemTable items = {nullptr, &source};
        i.resolveLinks(items);

        source.setValue(c.source);
        EXPECT_EQ(i.getValue(), c.expected) << c.source;
    }
}

TEST(Parameters, FloatLinkFollowsItsSourceThroughInvalidation)
{
    FloatOperator source;
    test::CountingOperator owner;
    FloatOperator* p = owner.add<FloatOperator>("amount");
    BlobWriter w;
    w.byte(ModeLinked);
    w.int32(1);
    loadFrom(*p, w);
    const ItemTable items = {nullptr, &source};
    // Resolving the owner resolves its parameters too, so p needs no call of its own.
    owner.resolveLinks(items);

    source.setValue(7.0f);
    // A new operator starts dirty; without this run the check below would hold whether or not the
    // source's change arrived through p.
    owner.execute();
    EXPECT_EQ(p->getValue(), 7.0f);
    source.setValue(8.0f);
    EXPECT_TRUE(owner.isDirty());
    EXPECT_EQ(p->getValue(), 8.0f);
}

TEST(Parameters, BadLinksAreRejectedWithTheOffsetOfTheIndex)
{
    test::CountingOperator notAFloat;
    Float4Adapter wide;
    // Index 1 has no float value, 2 is empty, 3 is an adapter with four inputs, and 9 lies past
    // the end.
    const ItemTable items = {nullptr, &notAFloat, nullptr, &wide};

    struct Case {
        const char* what;
        int index;
        const char* message;
    };
    const Case floatCases[] = {
        {"out of range", 9, "names item 9"},
        {"empty entry", 2, "names item 2"},
        {"item zero", 0, "names item 0"},
        {"not a float", 1, "gives no float value"},
    };
    for (const Case& c : floatCases) {
        BlobWriter w;
        w.byte(ModeLinked);
        w.int32(c.index);
        FloatOperator f;
        // A bad index still loads, since the table it refers to comes in with resolveLinks; the
        // rejection belongs to that call.
        loadFrom(f, w);
        try {
            f.resolveLinks(items);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const BlobError& e) {
            // The mode byte is at offset 0 and the index starts at 1. The parameter has to keep
            // that offset from the load, as the reader is gone by now.
            EXPECT_EQ(e.offset(), 1u) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    BlobWriter w;
    w.byte(ModeLinked);
    // Having enough inputs is not sufficient here: a two-component vector refuses a Float4Adapter,
    // though a three-component one accepts it.
    w.int32(3);
    Vector2FloatOperator narrow;
    loadFrom(narrow, w);
    EXPECT_THROW(narrow.resolveLinks(items), BlobError) << "a two-component vector needs a Float2Adapter";
}

// A three-component vector takes the first three of a Float4Adapter's inputs, floats or
// integers alike; a Float2Adapter is too narrow for it.
TEST(Parameters, ThreeComponentVectorsFollowTheFirstThreeInputsOfAFourWayAdapter)
{
    FloatOperator x, y, z, w4;
    Float4Adapter adapter;
    Float2Adapter narrow;
    // The order of the connect calls numbers the inputs, x as 0 up to w4 as 3; the 99 of w4 must
    // not turn up in a vector.
    for (FloatOperator* f : {&x, &y, &z, &w4})
        connect(*f, adapter);
    x.setValue(1.0f);
    y.setValue(-2.5f);
    z.setValue(3.25f);
    w4.setValue(99.0f);
    BlobWriter w;
    w.byte(ModeLinked);
    w.int32(1);

    test::CountingOperator owner;
    Vector3FloatOperator* scale = owner.add<Vector3FloatOperator>("scale");
    Vector3IntOperator* cells = owner.add<Vector3IntOperator>("cells");
    // A link is stored as mode and index whatever the component type, so the same bytes serve the
    // float and the integer vector.
    loadFrom(*scale, w);
    loadFrom(*cells, w);
    owner.resolveLinks({nullptr, &adapter});
    EXPECT_EQ(scale->get(), (Vector3{1.0f, -2.5f, 3.25f}));
    EXPECT_EQ(cells->get().x, 1);
    EXPECT_EQ(cells->get().y, -2); // integers take a linked float plus a half, truncated
    EXPECT_EQ(cells->get().z, 3);
    owner.execute();
    z.setValue(4.0f);
    EXPECT_TRUE(owner.isDirty()) << "the third input's change reaches the vector's owner";
    EXPECT_EQ(scale->get().z, 4.0f);

    Vector3FloatOperator tooNarrow;
    loadFrom(tooNarrow, w);
    try {
        tooNarrow.resolveLinks({nullptr, &narrow});
        ADD_FAILURE() << "a Float2Adapter accepted";
    } catch (const BlobError& e) {
        EXPECT_NE(std::string(e.what()).find("link it to a Float4Adapter, whose inputs 0 to 2 give its components"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Parameters, VectorLinkedToAnAdapterFollowsItsInputs)
{
    // The unused operator takes item 1, so the link has to go by its index 2 to find the adapter.
    FloatOperator a, b, unused;
    Float2Adapter adapter;
    connect(a, adapter);
    connect(b, adapter);
    test::CountingOperator owner;
    Vector2FloatOperator* p = owner.add<Vector2FloatOperator>("position");
    BlobWriter w;
    w.byte(ModeLinked);
    w.int32(2);
    loadFrom(*p, w);
    const ItemTable items = {nullptr, &unused, &adapter};
    owner.resolveLinks(items);

    a.setValue(1.0f);
    b.setValue(2.0f);
    EXPECT_EQ(p->get().x, 1.0f);
    EXPECT_EQ(p->get().y, 2.0f);
    owner.execute();

    a.setValue(5.0f);
    EXPECT_TRUE(owner.isDirty()) << "an adapter input's change reaches the vector's owner";
    EXPECT_EQ(p->get().x, 5.0f);
}

TEST(Parameters, ColorLinkedToAFourWayAdapterWithTwoInputsReadsZeroForTheRest)
{
    FloatOperator r, g;
    Float4Adapter adapter;
    connect(r, adapter);
    connect(g, adapter);
    r.setValue(10.0f);
    g.setValue(20.4f);
    ColorOperator c;
    BlobWriter w;
    w.byte(ModeLinked);
    w.int32(1);
    loadFrom(c, w);
    c.resolveLinks({nullptr, &adapter});
    // 20.4 plus a half is 20.9 and gives 20; inputs 2 and 3, which were never connected, read as 0
    // and do not make the link fail.
    EXPECT_EQ(c.getColor(), (std::array<std::uint8_t, 4>{10, 20, 0, 0}));
}

} // namespace
} // namespace zf
