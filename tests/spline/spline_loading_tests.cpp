// Each spline class reads its parameters from the blob in table order and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graph/parameter_source.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "spline/spline_add.h"
#include "spline/spline_cache.h"
#include "spline/spline_line.h"
#include "spline/spline_noise.h"
#include "spline/spline_smooth.h"
#include "spline/spline_transform.h"
#include "spline_test_support.h"

namespace zf {
namespace {

void constantInt(BlobWriter& w, int v)
{
    // The mode byte comes before the value, in the order in which load consumes them.
    w.byte(ModeConstant);
    w.int32(v);
}

void constantFloat(BlobWriter& w, double v)
{
    w.byte(ModeConstant);
    w.fixed24(v);
}

void constantVector(BlobWriter& w, std::initializer_list<double> components)
{
    // One mode byte covers the whole vector; the components follow without modes of their own.
    w.byte(ModeConstant);
    for (double v : components)
        w.fixed24(v);
}

// Each case writes a parameter blob, loads it into a new operator and evaluates one point. A
// swapped, skipped or extra read would shift the later values and show either in that point or at
// the marker byte.
TEST(SplineLoading, ReadsTheParametersInOrderAndNothingElse)
{
    struct Case {
        const char* name;
        int typeId;
        std::function<std::unique_ptr<SplineOperator>()> make;
        std::function<void(BlobWriter&)> write;
        float t;
        Vector3 expected; // over a line through (1, 2, 3) with direction (1, 0, 0)
    };
    const Case cases[] = {
        {"SplineLine", 80, [] { return std::make_unique<SplineLine>(); },
         [](BlobWriter& w) {
             // Origin, then direction: at t = 1 this gives (1, 2, 3 + 2).
             constantVector(w, {1, 2, 3});
             constantVector(w, {0, 0, 2});
         },
         1, {1, 2, 5}},
        {"SplineAdd", 79, [] { return std::make_unique<SplineAdd>(); }, [](BlobWriter&) {}, 0, {1, 2, 3}},
        {"SplineNoise", 39, [] { return std::make_unique<SplineNoise>(); },
         [](BlobWriter& w) {
             constantInt(w, 2);              // order
             constantFloat(w, -1);           // knotOffset
             // The length 4 drops out because the direction is normalised; only stepLength spaces
             // the points.
             constantVector(w, {0, 4, 0});   // direction
             constantFloat(w, 0.5);          // stepLength
             constantVector(w, {0, 0, 0});   // amplitude
             constantInt(w, 9);              // seed
             constantInt(w, 6);              // pointCount
         },
         // Linear pieces over points at y = 0.5 j: y = (t - offset - 1) x 0.5.
         2.5, {0, 1.25f, 0}},
        {"SplineCache", 62, [] { return std::make_unique<SplineCache>(); },
         [](BlobWriter& w) {
             // Merely forwarding t = 9 would give x = 10. The expected 4 is the input line at
             // parameter 3, so the result depends on the loaded numbers.
             constantFloat(w, 1);
             constantFloat(w, 2);
             constantInt(w, 4);
         },
         9, {4, 2, 3}},
        {"SplineSmooth", 74, [] { return std::make_unique<SplineSmooth>(); },
         [](BlobWriter& w) {
             // Two samples 0.5 apart around t = 1 read the input at 0.75 and 1.25; x is the mean
             // of 1.75 and 2.25.
             constantInt(w, 2);
             constantFloat(w, 0.5);
         },
         1, {2, 2, 3}},
        {"SplineTransform", 67, [] { return std::make_unique<SplineTransform>(); },
         [](BlobWriter& w) {
             // The fourth components remap the parameter: 2 x 1 + 1 = 3, where the input has x =
             // 4, and the translation adds 10.
             constantVector(w, {10, 0, 0, 1});
             constantVector(w, {0, 0, 0});
             constantVector(w, {1, 1, 1, 2});
         },
         1, {14, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlobWriter w;
        c.write(w);
        // A marker behind the parameters: load must leave the reader exactly here, neither short
        // of it nor past it.
        w.byte(0xAB);
        std::unique_ptr<SplineOperator> op = c.make();
        EXPECT_EQ(op->getTypeId(), c.typeId);

        BlobReader in(w.bytes());
        op->load(in);
        EXPECT_EQ(in.readByte(), 0xAB);
        EXPECT_TRUE(in.atEnd());

        SplineLine input;
        input.originParam().set({1, 2, 3});
        input.directionParam().set({1, 0, 0});
        // The line and the noise spline make their curve from their own parameters; the others
        // need an input to show anything.
        if (c.typeId != int(TypeId::SplineLine) && c.typeId != int(TypeId::SplineNoise))
            connect(input, *op);
        // The smoothing spline takes over its sample count here, so evaluating without this step
        // would give zero.
        op->execute();
        const Vector3 p = op->evaluate(c.t);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.z, c.expected.z);
    }
}

} // namespace
} // namespace zf
