/*
 * Checks the geometry of the timeline from small projects compiled out of source text. A layout is
 * built from a document, a tempo map and a view; it turns clip times into boxes and a pointer
 * position back into a clip and the part of it that was hit. The view's scale and offset set every
 * horizontal position, so the expected pixels follow from seconds times pixels per second. Ruler
 * ticks and snapping rest on the tempo alone: at 125 beats a minute a beat is 0.48 s and a bar of
 * four 1.92 s.
 */
#include <gtest/gtest.h>

#include "studio/timeline_layout.h"
#include "project/text_format/project_compiler.h"

namespace zf {
namespace {

// Two tracks: a from 0 to 1.92 s (one bar) and b from 0.96 to 3.84 s on the first, c on the second.
doc::Document twoTracks()
{
    const std::string source = "graph\n  a: FloatOperator\n  b: FloatOperator\n  c: FloatOperator\n"
                               "timeline\n  track\n    clip a from 0 to 1.92\n    clip b from 0.96 to 3.84\n"
                               "  track\n    clip c from 1 to 2\n";
    return compileProject(source, "t.zfp").document;
}

TempoMap tempo125()
{
    TempoMap t;
    t.beatsPerMinute = 125;
    t.beatsPerBar = 4;
    t.bars = 8;
    return t;
}

TEST(TimelineLayout, ClipsLieOnTheirTracksAtTheirTimes)
{
    const TempoMap tempo = tempo125();
    TimelineView view;
    view.left = 10;
    view.pixelsPerSecond = 100;
    const TimelineLayout layout(twoTracks(), tempo, view);
    ASSERT_EQ(layout.clips().size(), 3u);
    // Boxes come in the document's order, track by track: a, b, then c.
    const ClipBox& b = layout.clips()[1];
    EXPECT_EQ(b.label, "b");
    // The view's left edge is added to the scaled time: 0.96 s at 100 pixels a second is 96, drawn
    // at 106.
    EXPECT_NEAR(b.x0, 10 + 96, 0.1);
    EXPECT_NEAR(b.x1, 10 + 384, 0.1);
    EXPECT_EQ(b.y0, view.rulerHeight + 1);
    EXPECT_EQ(layout.clips()[2].y0, view.rulerHeight + view.trackHeight + 1);
}

TEST(TimelineLayout, APointFindsTheRulerAClipsBodyOrItsEnds)
{
    TimelineView view;
    view.pixelsPerSecond = 100;
    const TempoMap tempo = tempo125();
    const TimelineLayout layout(twoTracks(), tempo, view);
    // The middle of the first track's row, well away from the ruler above and the second track
    // below.
    const float track0 = view.rulerHeight + view.trackHeight / 2;
    struct Case {
        float x, y;
        // At this scale a covers 0 to 192 and b 96 to 384, so 97 is just inside b's start and 382
        // just before its end.
        TimelineHit::Part part;
        std::size_t clip;
    } cases[] = {
        {50, 5, TimelineHit::Ruler, 0},       {50, track0, TimelineHit::Body, 0},
        {150, track0, TimelineHit::Body, 1},  // a and b overlap: the later one is on top
        {97, track0, TimelineHit::Start, 1},  {382, track0, TimelineHit::End, 1},
        {500, track0, TimelineHit::Nothing, 0},
    };
    for (const Case& c : cases) {
        const TimelineHit hit = layout.hitTest(c.x, c.y);
        EXPECT_EQ(hit.part, c.part) << c.x << ", " << c.y;
        // The clip index is compared only for hits on a clip; for the ruler and for empty space it
        // carries no expectation.
        if (c.part == TimelineHit::Body || c.part == TimelineHit::Start || c.part == TimelineHit::End) {
            EXPECT_EQ(hit.clip, c.clip) << c.x;
        }
    }
}

// Of two clips that touch, each end is grabbed from its own side of the line between them.
TEST(TimelineLayout, TouchingClipsEachGiveTheirEndFromTheirOwnSide)
{
    const std::string source = "graph\n  a: FloatOperator\n  b: FloatOperator\n"
                               "timeline\n  track\n    clip a from 0 to 1.92\n    clip b from 1.92 to 3.84\n";
    TimelineView view;
    view.pixelsPerSecond = 100;
    const TempoMap tempo = tempo125();
    const TimelineLayout layout(compileProject(source, "t.zfp").document, tempo, view);
    const float y = view.rulerHeight + view.trackHeight / 2;
    // The two clips meet at 1.92 s, pixel 192. Half a pixel to its left is still a's end, half a
    // pixel to its right already b's start.
    struct Case {
        float x;
        TimelineHit::Part part;
        std::size_t clip;
    } cases[] = {
        {189, TimelineHit::End, 0},   {191.5f, TimelineHit::End, 0}, {192.5f, TimelineHit::Start, 1},
        {195, TimelineHit::Start, 1}, {100, TimelineHit::Body, 0},   {300, TimelineHit::Body, 1},
        {2, TimelineHit::Start, 0},   {386, TimelineHit::End, 1},
    };
    for (const Case& c : cases) {
        const TimelineHit hit = layout.hitTest(c.x, y);
        EXPECT_EQ(hit.part, c.part) << c.x;
        EXPECT_EQ(hit.clip, c.clip) << c.x;
    }
}

TEST(TimelineLayout, TheRulerShowsBeatsOnlyWhenThereIsRoomAndZoomKeepsThePointerStill)
{
    const TempoMap tempo = tempo125();
    TimelineView view;
    view.pixelsPerSecond = 10; // a beat is 4.8 px: bars only
    std::vector<RulerTick> ticks = TimelineLayout(doc::Document{}, tempo, view).ticks(100);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[1].bar, 2);
    EXPECT_EQ(ticks[1].beat, 1);
    // With bars only, the second tick is bar 2 at 1.92 s, which is 19.2 pixels.
    EXPECT_NEAR(ticks[1].x, 19.2, 1e-3);
    view.pixelsPerSecond = 100; // 48 px a beat
    ticks = TimelineLayout(doc::Document{}, tempo, view).ticks(100);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[1].beat, 2);
    // The second under pixel 300 is 3.0 before the zoom and must be the same after it, though the
    // scale has doubled.
    view.zoomAround(300, 2.0);
    EXPECT_NEAR(view.secondsAt(300), 3.0, 1e-9);
    EXPECT_EQ(view.pixelsPerSecond, 200);
}

TEST(TimelineLayout, SnappingGoesToTheNearestBeatUnlessItIsOff)
{
    const TempoMap tempo = tempo125();
    EXPECT_DOUBLE_EQ(snapToBeat(1.0, tempo), 0.96);
    EXPECT_DOUBLE_EQ(snapToBeat(1.3, tempo), 1.44);
    EXPECT_DOUBLE_EQ(snapToBeat(1.3, tempo, false), 1.3);
}

} // namespace
} // namespace zf
