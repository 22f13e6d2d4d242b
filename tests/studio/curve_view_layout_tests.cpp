// The curve view's geometry: which clip's clock a node runs on, keys hit by the pointer, the
// view fitted around the keys, key times snapped to the music's beats through a clip's clock.

#include <gtest/gtest.h>

#include "studio/curve_view_layout.h"
#include "project/text_format/source_editor.h"
#include "project/text_format/tempo_map.h"

namespace zf {
namespace {

doc::Curve curveOf(std::initializer_list<std::pair<double, double>> keys)
{
    doc::Curve curve;
    for (const auto& [time, value] : keys) {
        doc::Key key;
        key.time = static_cast<std::int32_t>(time * 1024);
        key.value = static_cast<std::int32_t>(value * 1024);
        curve.keys.push_back(key);
    }
    return curve;
}

TEST(CurveViewLayout, ANodeRunsOnTheClockOfTheClipWhoseTreeHoldsIt)
{
    const SourceEditor editor(std::string(ZF_PROJECTS_DIR) + "/scene_showcase.zfp");
    const doc::Document& document = editor.compiled().document;
    const struct {
        const char* label;
        double start;
    } cases[] = {
        {"path", 15},    // deep under the wire clip's root
        {"wire", 15},    // the root itself
        {"shadows", 20},
        {"relief", 0},   // reached only through a link: on the music's clock
        {"spectrum", 0},
    };
    for (const auto& c : cases) {
        const ClipClock clock = clipClockOf(document, doc::findItem(document.graph, c.label));
        EXPECT_EQ(clock.start, c.start) << c.label;
        EXPECT_EQ(clock.offset, 0) << c.label;
        EXPECT_EQ(clock.scale, 1) << c.label;
    }
}

TEST(CurveViewLayout, KeyTimesSnapToTheMusicsBeatsThroughTheClipsClock)
{
    TempoMap tempo;
    tempo.beatsPerMinute = 125; // beats 0.48 s apart: 15.36, 15.84 ...
    const ClipClock plain{15, 0, 1}, stretched{15, 1, 2};
    EXPECT_NEAR(snapLocalToBeat(0.3, plain, tempo), 0.36, 1e-9);         // 15.3 -> 15.36
    EXPECT_NEAR(snapLocalToBeat(1.35, stretched, tempo), 1.42, 1e-9);    // 15.7 -> 15.84
    EXPECT_EQ(snapLocalToBeat(1.35, stretched, tempo, false), 1.35);
    EXPECT_NEAR(stretched.localAt(stretched.musicAt(3.25)), 3.25, 1e-12);
}

TEST(CurveViewLayout, TheViewFitsTheKeysAndTheNearestKeyIsHit)
{
    const std::vector<doc::Curve> curves{curveOf({{0, -3}, {8, 3}}), curveOf({{4, 0}, {8, 3}})};
    const CurveView view = fitCurves(curves, 10, 20, 500, 100);
    EXPECT_DOUBLE_EQ(view.firstLocal, -1); // a second either side: a tenth of 8 is less
    EXPECT_DOUBLE_EQ(view.lastLocal, 9);
    EXPECT_NEAR(view.low, -3.6, 1e-9);
    EXPECT_NEAR(view.high, 3.6, 1e-9);
    EXPECT_FLOAT_EQ(view.xAt(-1), 10);
    EXPECT_FLOAT_EQ(view.yAt(3.6), 20);
    EXPECT_NEAR(view.localAt(view.xAt(2.5)), 2.5, 1e-6);
    EXPECT_NEAR(view.valueAt(view.yAt(-1.25)), -1.25, 1e-6);

    const float x4 = view.xAt(4), y0 = view.yAt(0);
    const std::optional<KeyHit> near = hitKey(view, curves, x4 + 3, y0 - 2);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->component, 1u);
    EXPECT_EQ(near->key, 0u);
    EXPECT_FALSE(hitKey(view, curves, x4 + 6, y0));
    // Both curves end on the same point: the later one is on top.
    const std::optional<KeyHit> shared = hitKey(view, curves, view.xAt(8), view.yAt(3));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->component, 1u);
    EXPECT_EQ(shared->key, 1u);
}

// A drag along one axis leaves the other number exactly as it was: a value of 255 (a fade to
// black) or 6.2832 is not moved by a sideways drag, however the pixels round.
TEST(CurveViewLayout, ADragAlongOneAxisKeepsTheOtherNumber)
{
    const CurveView view{0, 10, 0, 300, 0, 0, 333, 177};
    const KeyDrag grabbed{static_cast<std::int32_t>(2.88 * 1024), 255 * 1024, 96.1f, 26.3f};
    const std::int32_t earliest = 0, latest = 9 * 1024;
    const struct {
        float x, y;
        double snapped;
        std::int32_t time, value;
    } cases[] = {
        {140.7f, 26.3f, 4.2, 4301, 255 * 1024}, // sideways: the value stays
        {96.1f, 26.3f, 7.0, grabbed.time, 255 * 1024}, // not moved at all
        {300.0f, 26.3f, 9.5, latest, 255 * 1024},   // kept before the next key
    };
    for (const auto& c : cases) {
        const auto [time, value] = draggedKey(view, grabbed, c.x, c.y, c.snapped, earliest, latest);
        EXPECT_EQ(time, c.time) << c.x << ", " << c.y;
        EXPECT_EQ(value, c.value) << c.x << ", " << c.y;
    }
    // Upright: the time stays, the value moves by as much as the pointer (44.6 of 177 pixels
    // of a 300 high view: 75.59 down).
    const auto [time, value] = draggedKey(view, grabbed, 96.1f, 70.9f, 2.0, earliest, latest);
    EXPECT_EQ(time, grabbed.time);
    EXPECT_NEAR(value, 255 * 1024 - 77407, 2);
}

} // namespace
} // namespace zf
