// What all math operators share: the blob holds their parameters only, and a clean operator
// does not read its inputs again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graph/clamp.h"
#include "graph/math_interpolator.h"
#include "graph/multiply.h"
#include "graph/noise_operator.h"
#include "graph/sub.h"
#include "graph/sum.h"
#include "graph/threshold.h"
#include "graph/math_test_array.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

struct LoadCase {
    const char* name;
    int typeId;
    std::function<std::unique_ptr<MathOperator>()> make;
    std::vector<std::string> parameterNames;
    // Has to write the parameters in the order of `parameterNames`, since that is the order in
    // which load reads them.
    std::function<void(BlobWriter&)> writeParameters;
};

// `T` has to derive from MathOperator and be default constructible; `make<T>` then serves as the
// factory of a case.
template <class T>
std::unique_ptr<MathOperator> make()
{
    return std::make_unique<T>();
}

// Calling an empty std::function throws, so operators without parameters get this one.
void writeNothing(BlobWriter&) {}

// The Clamp row has to stay first: ClampAnswersItsLoadedMinWithoutInput takes it by index 0.
const LoadCase loadCases[] = {
    {"Clamp", 60, make<Clamp>, {"min", "max"},
     [](BlobWriter& w) {
         w.byte(0);
         w.fixed24(0.25);
         w.byte(0);
         w.fixed24(2.0);
     }},
    {"Multiply", 12, make<Multiply>, {}, writeNothing},
    {"Sub", 52, make<Sub>, {}, writeNothing},
    {"Sum", 53, make<Sum>, {"range"},
     [](BlobWriter& w) {
         // A two-component parameter has one leading byte for both values, whereas Clamp's two
         // separate parameters have one each.
         w.byte(0);
         w.int32(2);
         w.int32(5);
     }},
    {"Threshold", 76, make<Threshold>, {"threshold"},
     [](BlobWriter& w) {
         w.byte(0);
         w.fixed24(0.5);
     }},
    {"Noise", 11, make<Noise>, {"range", "seed"},
     [](BlobWriter& w) {
         w.byte(0);
         w.fixed24(1.0);
         w.fixed24(3.0);
         w.byte(0);
         w.int32(7);
     }},
    {"MathInterpolator", 75, make<MathInterpolator>, {}, writeNothing},
};

TEST(MathOperatorLoad, ReadsItsParametersInOrderAndNoValueOfItsOwn)
{
    for (const LoadCase& c : loadCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MathOperator> op = c.make();
        EXPECT_EQ(op->getTypeId(), c.typeId);

        // Both size checks end the test on a mismatch, because the loop below indexes names and
        // layout by the expected count.
        ASSERT_EQ(op->parameterCount(), c.parameterNames.size());
        const std::vector<BlobField> layout = op->blobLayout();
        ASSERT_EQ(layout.size(), c.parameterNames.size());
        for (std::size_t i = 0; i < c.parameterNames.size(); ++i) {
            EXPECT_EQ(op->parameterName(i), c.parameterNames[i]);
            EXPECT_EQ(layout[i].kind, BlobField::Parameter);
            EXPECT_EQ(layout[i].name, c.parameterNames[i]);
        }

        BlobWriter w;
        c.writeParameters(w);
        // Taken before the extra value is appended, so it marks where load has to stop reading.
        const std::size_t parameterBytes = w.size();
        // What a plain float node would read next: a constant value encoding.
        w.byte(0);
        // No row writes 99, so an operator answering it must have read past its own parameters.
        w.fixed24(99.0);

        BlobReader in(w.bytes());
        op->load(in);
        EXPECT_EQ(in.position(), parameterBytes);
        EXPECT_NE(op->getValue(), 99.0f);
    }
}

TEST(MathOperatorLoad, ClampAnswersItsLoadedMinWithoutInput)
{
    BlobWriter w;
    // This row holds min 0.25 and max 2.0. Loading them in the wrong order would make the clamp
    // answer 2.0.
    loadCases[0].writeParameters(w);
    BlobReader in(w.bytes());
    Clamp clamp;
    clamp.load(in);
    EXPECT_EQ(clamp.getValue(), 0.25f);
}

struct GuardCase {
    const char* name;
    std::function<std::unique_ptr<MathOperator>()> make;
    // Has to be a count with which the operator really computes: exactly one for Clamp, Threshold
    // and Noise, exactly two for Sub, more than one for Multiply. Otherwise the sources might not
    // be read at all.
    int inputCount;
};

TEST(MathOperatorGuard, CleanOperatorDoesNotReadItsInputsAgain)
{
    const GuardCase cases[] = {
        {"Clamp", make<Clamp>, 1},   {"Multiply", make<Multiply>, 3},   {"Sub", make<Sub>, 2},
        {"Threshold", make<Threshold>, 1}, {"Noise", make<Noise>, 1},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MathOperator> op = c.make();
        std::vector<std::unique_ptr<mathtest::CountingFloat>> sources;
        for (int i = 0; i < c.inputCount; ++i) {
            sources.push_back(std::make_unique<mathtest::CountingFloat>(float(i + 1)));
            connect(*sources.back(), *op);
        }

        // One evaluation reads each source once, so `reads` counts evaluations: after two calls it
        // is still 1.
        op->getValue();
        op->getValue();
        EXPECT_FALSE(op->isDirty());
        for (auto& s : sources)
            EXPECT_EQ(s->reads, 1);

        // Changing one source dirties the operator, which then reads all its sources again, the
        // unchanged ones included. That brings each count to 2.
        sources[0]->setValue(5.0f);
        op->getValue();
        for (auto& s : sources)
            EXPECT_EQ(s->reads, 2);
    }
}

} // namespace
} // namespace zf
