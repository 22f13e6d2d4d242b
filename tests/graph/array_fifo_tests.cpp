/*
 * Tests the history an ArrayFIFO builds from its float input, one value per execute while it is
 * dirty. Mode 0 shifts values in at the end, mode 1 writes into a ring slot chosen by a counter
 * kept in the DemoContext, and the other modes tried record nothing. A FIFO uses the counter of
 * the context that was current when it was constructed, so the fixture opens its scope before a
 * test body creates operators.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graph/array_fifo.h"
#include "graph/demo_context.h"
#include "graph/float_operator.h"

namespace zf {
namespace {

// A FIFO recording a float operator; feed() changes the value and pulls the FIFO once.
struct FifoRig {
    FloatOperator input;
    ArrayFIFO fifo;

    FifoRig(int size, int mode)
    {
        connect(input, fifo);
        fifo.sizeParam().setValue(size);
        fifo.modeParam().setValue(mode);
    }

    void feed(float v)
    {
        input.setValue(v);
        fifo.execute();
    }
};

// Each test's FIFOs belong to a fresh context, whose write counter starts at 0.
class ArrayFIFOTest : public testing::Test {
protected:
    DemoContext context;
    // Declared after context so that it is destroyed first; the scope must not outlive the context
    // it refers to.
    DemoContext::Scope scope{context};
};

TEST_F(ArrayFIFOTest, RecordsOneValuePerExecuteByMode)
{
    struct Case {
        int mode;
        std::vector<float> expected;
    };
    // Mode 1 from a counter of 0 writes at 1, 2, 0, 1.
    const Case cases[] = {
        {0, {2.0f, 3.0f, 4.0f}},
        {1, {3.0f, 4.0f, 2.0f}},
        {2, {0.0f, 0.0f, 0.0f}},
        {-1, {0.0f, 0.0f, 0.0f}},
    };
    // With size 3 and the inputs 1, 2, 3, 4, mode 0 has pushed the 1 out at the front. Mode 1 puts
    // 1 in slot 1, 2 in slot 2 and 3 in slot 0, then overwrites slot 1 with 4, giving 3, 4, 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A context per case restarts the counter at 0, so the expected slots do not depend on the
        // cases before. It must be current before rig constructs its FIFO.
        DemoContext own;
        DemoContext::Scope ownScope(own);
        FifoRig rig(3, c.mode);
        for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
            rig.feed(v);
        // A clean FIFO records nothing more.
        rig.fifo.execute();
        EXPECT_EQ(rig.fifo.getArray(), c.expected);
    }
}

TEST_F(ArrayFIFOTest, ModeOneCounterIsSharedByEveryFIFO)
{
    FloatOperator input;
    ArrayFIFO a;
    ArrayFIFO b;
    for (ArrayFIFO* f : {&a, &b}) {
        connect(input, *f);
        f->sizeParam().setValue(4);
        f->modeParam().setValue(1);
    }

    input.setValue(7.0f);
    a.execute();
    b.execute();

    // The counter is advanced before the write: a raises it to 1 and uses slot 1, then b raises it
    // to 2 and uses slot 2.
    EXPECT_EQ(a.getArray(), (std::vector<float>{0.0f, 7.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b.getArray(), (std::vector<float>{0.0f, 0.0f, 7.0f, 0.0f}));
    EXPECT_EQ(context.fifoWriteCounter, 2u);
}

TEST_F(ArrayFIFOTest, FIFOsOfAnotherProjectKeepTheirOwnCounter)
{
    FifoRig ours(4, 1);
    DemoContext other;
    // Held by pointer so that the rig can be built under the other scope and still be used after
    // that scope has closed.
    std::unique_ptr<FifoRig> theirs;
    {
        DemoContext::Scope otherScope(other);
        theirs = std::make_unique<FifoRig>(4, 1);
    }
    ours.feed(1.0f);
    ours.feed(2.0f);
    // The fixture's context is current again here, yet the value is counted in the other one.
    theirs->feed(5.0f);

    EXPECT_EQ(context.fifoWriteCounter, 2u);
    EXPECT_EQ(other.fifoWriteCounter, 1u);
    EXPECT_EQ(theirs->fifo.getArray(), (std::vector<float>{0.0f, 5.0f, 0.0f, 0.0f}));
}

TEST_F(ArrayFIFOTest, SizeChangeClearsBeforeTheNextValueIsRecorded)
{
    FifoRig rig(3, 0);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        rig.feed(v);

    // The old history 2, 3, 4 is dropped rather than carried over, which leaves four zeros in
    // front of the 5.
    rig.fifo.sizeParam().setValue(5);
    rig.feed(5.0f);

    EXPECT_EQ(rig.fifo.getArray(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 5.0f}));
}

TEST_F(ArrayFIFOTest, WithoutExactlyOneInputOnlyTheSizeApplies)
{
    FloatOperator x;
    FloatOperator y;
    ArrayFIFO none;
    ArrayFIFO two;
    connect(x, two);
    connect(y, two);
    x.setValue(1.0f);
    for (ArrayFIFO* f : {&none, &two}) {
        f->sizeParam().setValue(2);
        // In mode 1 even a FIFO of size 0 counts when it has its one input, so the untouched
        // counter below shows that neither operator got as far as recording.
        f->modeParam().setValue(1);
        f->execute();
        EXPECT_EQ(f->getArray(), std::vector<float>(2, 0.0f));
    }
    EXPECT_EQ(context.fifoWriteCounter, 0u);
}

TEST_F(ArrayFIFOTest, EmptyFIFORecordsNothingButModeOneStillCounts)
{
    // Size 0 has no last element and no ring slot (the ring index would be taken modulo 0).
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        DemoContext own;
        DemoContext::Scope ownScope(own);
        FifoRig rig(0, mode);
        rig.feed(3.0f);
        rig.feed(4.0f);
        EXPECT_TRUE(rig.fifo.getArray().empty());
        // Both feeds count although nothing is stored, so an empty mode 1 FIFO still moves the
        // slots of others that share its context.
        EXPECT_EQ(rig.fifo.writeCounter(), mode == 1 ? 2u : 0u);
    }
}

TEST_F(ArrayFIFOTest, NegativeSizeIsAnEmptyHistoryThatStaysEmpty)
{
    FifoRig rig(-3, 0);
    rig.feed(1.0f);
    EXPECT_TRUE(rig.fifo.getArray().empty());
}

} // namespace
} // namespace zf
