/*
 * Compares the complete CSV text that writeSplineSamplesCsv puts into a stream, so the header,
 * separators, digits and line ends are all pinned. The fixture's line, (1, 2, 3) + t x (0.5, -1,
 * 0.1), has a z slope that float cannot hold exactly, which is why z shows long digits. The last
 * test exports a connected smoothing spline instead, whose answer depends on being pulled first.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "spline/spline_export.h"
#include "spline/spline_line.h"
#include "spline/spline_smooth.h"

namespace zf {
namespace {

std::string exported(SplineOperator& spline, float from, float to, int samples)
{
    std::ostringstream out;
    writeSplineSamplesCsv(spline, from, to, samples, out);
    return out.str();
}

class SplineExport : public testing::Test {
protected:
    void SetUp() override
    {
        line.originParam().set({1, 2, 3});
        line.directionParam().set({0.5f, -1, 0.1f});
    }
    SplineLine line;
};

TEST_F(SplineExport, WritesAHeaderAndOneLinePerSampleFromTheFirstToTheLast)
{
    EXPECT_EQ(exported(line, 0, 2, 5),
              "t,x,y,z\n"
              "0,1,2,3\n"
              "0.5,1.25,1.5,3.04999995\n"
              "1,1.5,1,3.0999999\n"
              "1.5,1.75,0.5,3.1500001\n"
              "2,2,0,3.20000005\n");
}

TEST_F(SplineExport, NumbersGiveBackTheExactFloats)
{
    // These parameters have no exact float form, so a number printed with too few digits could
    // parse to a neighbouring float and fail the exact comparisons below.
    std::istringstream in(exported(line, 0.1f, 0.7f, 3));
    std::string row;
    // Drops the header, leaving the loop only numeric rows.
    std::getline(in, row);
    int rows = 0;
    for (; std::getline(in, row); ++rows) {
        float t, x, y, z;
        char comma;
        std::istringstream fields(row);
        fields >> t >> comma >> x >> comma >> y >> comma >> z;
        ASSERT_TRUE(fields) << row;
        const Vector3 p = line.evaluate(t);
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
        EXPECT_EQ(z, p.z);
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(SplineExport, RangesAndCountsAtTheirEdges)
{
    struct Case {
        const char* what;
        float from, to;
        int samples;
        std::string body;
    };
    // One sample leaves no step to derive from the range: the row sits at from = 2 and to = 6
    // plays no part.
    const Case cases[] = {
        {"no samples", 0, 1, 0, ""},
        {"negative count", 0, 1, -4, ""},
        {"one sample at from", 2, 6, 1, "2,2,0,3.20000005\n"},
        {"empty range", 2, 2, 2, "2,2,0,3.20000005\n2,2,0,3.20000005\n"},
        {"falling range", 2, 0, 3, "2,2,0,3.20000005\n1,1.5,1,3.0999999\n0,1,2,3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exported(line, c.from, c.to, c.samples), "t,x,y,z\n" + c.body);
    }
}

TEST(SplineExportPull, BringsTheSplineUpToDateFirst)
{
    // A smoothing spline reads its count only in execute; unpulled it would export zeros.
    SplineLine line;
    line.originParam().set({4, 0, 0});
    SplineSmooth smooth;
    connect(line, smooth);
    smooth.smoothSamplesParam().setValue(1);
    std::ostringstream out;
    writeSplineSamplesCsv(smooth, 0, 0, 1, out);
    EXPECT_EQ(out.str(), "t,x,y,z\n0,4,0,0\n");
}

} // namespace
} // namespace zf
