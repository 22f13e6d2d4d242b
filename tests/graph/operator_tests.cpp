/*
 * Checks how a change travels along connections: invalidate raises an operator's change counter,
 * marks it dirty and goes on to the operators it feeds, and execute clears the mark.
 * CountingOperator is the plain node used for this; its executes field tells how often it really
 * ran. The last tests cover float reads through a base pointer and the type table's lookups by id
 * and by name.
 */
#include "graph/operator.h"

#include <gtest/gtest.h>

#include "graph/float_operator.h"
#include "graph/type_ids.h"
#include "support/test_operator.h"

namespace zf {
namespace {

using test::CountingOperator;

TEST(Operator, NewOperatorIsDirtyWithCounterOne)
{
    CountingOperator op;
    EXPECT_TRUE(op.isDirty());
    EXPECT_EQ(op.getChangeCounter(), 1);
}

TEST(Operator, InvalidateReachesADiamondsSinkOncePerPath)
{
    CountingOperator source, left, right, sink;
    connect(source, left);
    connect(source, right);
    connect(left, sink);
    connect(right, sink);
    // Running an operator leaves its counter at 1, so the numbers below come from the one
    // invalidate: source goes from 1 to 2, sink from 1 to 3.
    for (Operator* op : {&source, &left, &right, &sink})
        op->execute();

    source.invalidate();
    EXPECT_EQ(source.getChangeCounter(), 2);
    EXPECT_EQ(left.getChangeCounter(), 2);
    EXPECT_EQ(sink.getChangeCounter(), 3) << "reached along two paths, invalidated twice";
    EXPECT_TRUE(sink.isDirty());
}

TEST(Operator, ExecuteOnACleanOperatorDoesNothing)
{
    CountingOperator op;
    op.execute();
    op.execute();
    EXPECT_EQ(op.executes, 1);
    EXPECT_EQ(op.getChangeCounter(), 1);
    op.invalidate();
    op.execute();
    EXPECT_EQ(op.executes, 2);
}

TEST(Operator, ParameterChangeInvalidatesItsOwner)
{
    CountingOperator owner;
    FloatOperator* p = owner.add<FloatOperator>("amount");
    owner.execute();
    EXPECT_EQ(owner.parameterCount(), 1u);
    EXPECT_STREQ(owner.parameterName(0), "amount");

    p->setValue(2.0f);
    EXPECT_TRUE(owner.isDirty());
    EXPECT_EQ(owner.getChangeCounter(), 2);
    // The owner is still dirty from the first call, yet its counter rises again.
    p->setValue(2.0f);
    EXPECT_EQ(owner.getChangeCounter(), 3) << "setting the same value invalidates all the same";
}

TEST(Operator, InsertInputClampsThePositionAndConnectsBothWays)
{
    CountingOperator consumer, a, b, c;
    connect(a, consumer);
    insertInput(consumer, 0, b);
    // Position 99 is cut to the end of the two inputs present, so the order becomes b, a, c.
    insertInput(consumer, 99, c);
    ASSERT_EQ(consumer.inputs.size(), 3u);
    EXPECT_EQ(consumer.inputs[0], &b);
    EXPECT_EQ(consumer.inputs[1], &a);
    EXPECT_EQ(consumer.inputs[2], &c);
    EXPECT_EQ(c.outputs.size(), 1u);
    EXPECT_EQ(c.outputs[0], &consumer);
}

TEST(Operator, FloatValueOfAnotherClassIsZero)
{
    CountingOperator notAFloat;
    FloatOperator f;
    f.setValue(1.5f);
    EXPECT_EQ(floatValueOf(&f), 1.5f);
    EXPECT_EQ(floatValueOf(&notAFloat), 0.0f);
    EXPECT_EQ(floatValueOf(nullptr), 0.0f);
}

TEST(TypeTable, IdsAndNamesAgree)
{
    EXPECT_STREQ(findType(8)->name, "AnimationOperator");
    EXPECT_STREQ(findType(int(TypeId::fxPS2Blur))->name, "fxPS2Blur");
    EXPECT_EQ(findType(9), nullptr);
    EXPECT_EQ(findType(82), nullptr);
    EXPECT_STREQ(findType(81)->name, "SpotLight");
    EXPECT_EQ(findType("SplineLine")->id, 80);
    EXPECT_STREQ(findType(75)->base, "MathOperator");
    int classes = 0;
    // Runs one past lastTypeId, so a stray entry at either end would spoil the sum: 8 ids up to 8
    // and 72 from 10 to 81.
    for (int id = 0; id <= lastTypeId + 1; ++id)
        classes += findType(id) != nullptr;
    EXPECT_EQ(classes, 80) << "ids 1 to 8 and 10 to 81";
}

} // namespace
} // namespace zf
