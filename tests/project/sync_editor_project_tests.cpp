/*
 * Writes a named track as editor XML and compares the whole text, then turns a smooth curve into a
 * track and compares the two row by row, with AnimationOperator giving the curve's own value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graph/animation_operator.h"
#include "project/sync/editor_project.h"
#include "project/sync/track_curve.h"

namespace zf::sync {
namespace {

TEST(SyncEditorProject, NamesAreEscapedAndValuesReadBackTheSame)
{
    const std::string xml = editorProjectXml({{"a<b>&\"c\"", Track({{3, 0.1f, Interpolation::Ramp}})}}, 64);
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sync rows=\"64\">\n  <tracks>\n"
                   "    <track name=\"a&lt;b&gt;&amp;&quot;c&quot;\">\n"
                   "      <key row=\"3\" value=\"0.1\" interpolation=\"3\"/>\n    </track>\n  </tracks>\n</sync>\n");
}

doc::Curve smoothCurve()
{
    doc::Curve curve;
    // Times and values count 1024 to the unit: the last key, at 4096, lies at 4 s, which is row 64
    // at 0.0625 s a row.
    for (auto [time, value] : {std::pair{0, 0}, {1024, 5 * 1024}, {2048, -2 * 1024}, {4096, 3 * 1024}}) {
        doc::Key key;
        key.time = time;
        key.value = value;
        key.inKind = key.outKind = InterpolateSmooth;
        curve.keys.push_back(key);
    }
    return curve;
}

TEST(SyncEditorProject, ACurveBecomesATrackThatStaysWithinATenThousandthOfItsRange)
{
    const doc::Curve curve = smoothCurve();
    constexpr double secondsPerRow = 0.0625;
    const Track track = curveTrack(curve, secondsPerRow);
    AnimationOperator op;
    op.setCurve(animationKeys(curve), 0, 0);
    EXPECT_LT(track.keys().size(), 65u); // rows where the curve bends are kept, the others left out
    // The largest distance from zero. Twice it is at least the span from the lowest value to the
    // highest, whatever their signs.
    double range = 0;
    for (std::uint32_t row = 0; row <= 64; ++row)
        range = std::max(range, std::abs(op.evaluate(static_cast<float>(row * secondsPerRow))));
    for (std::uint32_t row = 0; row <= 64; ++row)
        EXPECT_NEAR(track.valueAt(row), op.evaluate(static_cast<float>(row * secondsPerRow)), 1e-4 * 2 * range + 1e-6)
            << "row " << row;
    EXPECT_EQ(track.keys().front().row, 0u);
    EXPECT_EQ(track.keys().back().row, 64u);
}

} // namespace
} // namespace zf::sync
