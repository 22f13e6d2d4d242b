/*
 * Checks array operators through their common base interface. A table pairs each class with a
 * writer for its parameter bytes; the loop loads a new operator from those bytes, then compares
 * the type id, the bytes consumed and the array after one execute. A second test executes
 * operators and then invalidates them to see that their element count holds. The small helpers
 * each write one parameter, so the order of calls in a table entry is the order in which load must
 * read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graph/array_constant.h"
#include "graph/array_fft.h"
#include "graph/array_fifo.h"
#include "graph/array_interpolation_trigger.h"
#include "graph/float_operator.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

// A constant parameter is a mode byte followed by its payload: four bytes for an int, three for a
// fixed24 float.
void constantInt(BlobWriter& w, int v)
{
    w.byte(ModeConstant);
    w.int32(v);
}

void constantFloat(BlobWriter& w, double v)
{
    w.byte(ModeConstant);
    w.fixed24(v);
}

void constantVector4(BlobWriter& w, double x, double y, double z, double u)
{
    w.byte(ModeConstant);
    for (double v : {x, y, z, u})
        w.fixed24(v);
}

// Each class reads its parameters in table order and nothing else; a trailing marker byte
// shows that no more and no less was read.
TEST(ArrayClasses, ReadsTheParametersInOrderAndNothingElse)
{
    struct Case {
        const char* name;
        int typeId;
        std::function<std::unique_ptr<ArrayOperator>()> make;
        std::function<void(BlobWriter&)> write;
        std::vector<float> afterExecute;
    };
    const Case cases[] = {
        {"ArrayConstant", 55, [] { return std::make_unique<ArrayConstant>(); },
         [](BlobWriter& w) {
             constantInt(w, 3);
             constantFloat(w, -0.5);
         },
         {-0.5f, -0.5f, -0.5f}},
        {"ArrayFFT", 54, [] { return std::make_unique<ArrayFFT>(); }, [](BlobWriter&) {},
         std::vector<float>(512, 0.0f)},
        {"ArrayFIFO", 56, [] { return std::make_unique<ArrayFIFO>(); },
         [](BlobWriter& w) {
             constantInt(w, 2);
             constantInt(w, 0);
         },
         {0.0f, 0.0f}},
        {"ArrayInterpolationTrigger", 77,
         [] { return std::make_unique<ArrayInterpolationTrigger>(); },
         [](BlobWriter& w) {
             // The selector 4 ends up at index 1 of the expected array, behind the input's value,
             // which is 0 for an untouched FloatOperator.
             constantInt(w, 4);
             constantVector4(w, 1, 2, 3, 4);
             constantVector4(w, 5, 6, 7, 8.5);
         },
         {0.0f, 4.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlobWriter w;
        c.write(w);
        w.byte(0xAB);
        std::unique_ptr<ArrayOperator> op = c.make();
        EXPECT_EQ(op->getTypeId(), c.typeId);

        BlobReader in(w.bytes());
        op->load(in);
        EXPECT_EQ(in.readByte(), 0xAB);
        EXPECT_TRUE(in.atEnd());

        // The trigger needs its input to pack the parameters.
        FloatOperator input;
        if (c.typeId == 77)
            connect(input, *op);
        op->execute();
        EXPECT_EQ(op->getArray(), c.afterExecute);
    }
}

// The base class refits to input 0 (or to 512) on invalidation; these classes size
// themselves, so invalidating must leave the count alone.
TEST(ArrayClasses, InvalidationLeavesTheCountAlone)
{
    FloatOperator input;
    ArrayConstant constant;
    constant.sizeParam().setValue(3);
    ArrayFIFO fifo;
    connect(input, fifo);
    fifo.sizeParam().setValue(3);
    ArrayInterpolationTrigger trigger;
    // The input has three elements and the trigger ten, so a refit to the input would change the
    // count from 10 to 3.
    connect(constant, trigger);

    for (ArrayOperator* op : std::initializer_list<ArrayOperator*>{&constant, &fifo, &trigger}) {
        // Executing first takes the constant from its initial 512 elements down to 3; without this
        // step a refit to 512 could go unnoticed.
        op->execute();
        const std::size_t count = op->getCount();
        op->invalidate();
        EXPECT_EQ(op->getCount(), count) << op->getTypeId();
    }
}

} // namespace
} // namespace zf
