// The developer player's clock: play, pause, seek, sections, loops and speed.

#include <gtest/gtest.h>

#include "studio/time_control.h"
#include "project/text_format/tempo_map.h"

namespace zf {
namespace {

// 60 beats a minute, 4/4: bars of 4 s; a from bar 1 (0 s), b from bar 3 (8 s), c from bar 5
// (16 s); 6 bars, 24 s.
const TempoMap tempo = parseTempoMap("tempo 60\nbeatsPerBar 4\nbars 6\nsection a 1\nsection b 3\nsection c 5\n", "t.txt");

TEST(TimeControl, PlaysAtItsSpeedPausesAndStopsAtTheEnd)
{
    // The clock takes the map by address, so the map has to outlive it; the one at file scope
    // does.
    TimeControl c(24, &tempo);
    EXPECT_TRUE(c.playing());
    c.advance(1.5);
    EXPECT_DOUBLE_EQ(c.time(), 1.5);
    c.togglePause();
    c.advance(10);
    EXPECT_DOUBLE_EQ(c.time(), 1.5) << "paused";
    c.togglePause();
    c.faster();
    c.faster();
    c.faster();
    EXPECT_EQ(c.speed(), 2.0) << "at most twice";
    // One second at double speed adds 2 to the 1.5 already played.
    c.advance(1);
    EXPECT_DOUBLE_EQ(c.time(), 3.5);
    for (int i = 0; i < 5; ++i)
        c.slower();
    EXPECT_EQ(c.speed(), 0.25) << "at least a quarter";
    // 100 seconds at a quarter are 25 of the demo's: 3.5 + 25 would pass the end, so the clock is
    // held at 24.
    c.advance(100);
    EXPECT_DOUBLE_EQ(c.time(), 24);
    EXPECT_FALSE(c.playing()) << "stops at the end";
    c.togglePause();
    EXPECT_DOUBLE_EQ(c.time(), 0) << "playing again from the end starts over";
}

TEST(TimeControl, SeeksBySecondsAndSectionsWithinTheDemo)
{
    TimeControl c(24, &tempo);
    c.seek(-5);
    EXPECT_DOUBLE_EQ(c.time(), 0);
    c.seek(10);
    EXPECT_DOUBLE_EQ(c.time(), 10);
    EXPECT_EQ(c.section(), "b");
    // Bar 3 starts at 8 s and a beat lasts 1 s, so 10 s is two beats into it; beats count from 1,
    // which makes it beat 3.
    EXPECT_EQ(c.barBeat(), "3.3");
    c.nextSection();
    EXPECT_DOUBLE_EQ(c.time(), 16);
    c.nextSection();
    EXPECT_DOUBLE_EQ(c.time(), 16) << "no section after the last";
    c.previousSection();
    EXPECT_DOUBLE_EQ(c.time(), 8) << "from a section's start: the one before";
    // 8.5 is half a second past b's start, so the jump goes to a at 0; 12 is four seconds past it,
    // so the jump below stops at b's own start.
    c.seekTo(8.5);
    c.previousSection();
    EXPECT_DOUBLE_EQ(c.time(), 0) << "within a second of a start counts as at it";
    c.seekTo(12);
    c.previousSection();
    EXPECT_DOUBLE_EQ(c.time(), 8) << "from inside a section: its start";
    c.seekTo(99);
    EXPECT_DOUBLE_EQ(c.time(), 24);
    c.home();
    EXPECT_DOUBLE_EQ(c.time(), 0);
}

TEST(TimeControl, LoopsTheMarkedRange)
{
    TimeControl c(24, &tempo);
    c.seekTo(6);
    // One key does it all: the first press stores a mark, the second completes the loop, the third
    // removes it.
    c.markLoop();
    c.seekTo(4);
    c.markLoop(); // the marks in either order
    EXPECT_EQ(c.loopIn(), 4.0);
    EXPECT_EQ(c.loopOut(), 6.0);
    c.seekTo(5.5);
    c.advance(1); // 6.5: wraps to 4.5
    EXPECT_DOUBLE_EQ(c.time(), 4.5);
    c.markLoop();
    EXPECT_FALSE(c.loopIn().has_value()) << "the third press clears the loop";
    // From 4.5 the clock now runs past 6, where the loop would have turned it back.
    c.advance(2);
    EXPECT_DOUBLE_EQ(c.time(), 6.5);
}

TEST(TimeControl, ALoopDraggedOutIsOrderedAndKeptWithinTheDemo)
{
    TimeControl c(24, &tempo);
    const struct {
        double a, b;
        std::optional<double> in, out;
    } cases[] = {
        {8, 4, 4.0, 8.0},
        {-3, 2, 0.0, 2.0},
        {20, 30, 20.0, 24.0},
        {5, 5, std::nullopt, std::nullopt}, // empty: no loop
        {30, 40, std::nullopt, std::nullopt}, // past the end: empty once kept within
    };
    for (const auto& k : cases) {
        // With a loop already set, an empty result shows that setLoop cleared it rather than left
        // the clock as it was.
        c.setLoop(1, 2); // a loop before, replaced or cleared
        c.setLoop(k.a, k.b);
        EXPECT_EQ(c.loopIn(), k.in) << k.a << ".." << k.b;
        EXPECT_EQ(c.loopOut(), k.out) << k.a << ".." << k.b;
    }
    c.setLoop(4, 8);
    c.seekTo(7.5);
    // 7.5 + 1 is 8.5, half a second past the loop's end, so the time lands half a second after its
    // start at 4.
    c.advance(1);
    EXPECT_DOUBLE_EQ(c.time(), 4.5) << "it loops as a marked one does";
}

TEST(TimeControl, WithoutATempoMapSectionsDoNothing)
{
    // The map may be null: the clock still seeks, while bar and section read as empty text.
    TimeControl c(10, nullptr);
    c.seekTo(3);
    c.nextSection();
    EXPECT_DOUBLE_EQ(c.time(), 3);
    EXPECT_EQ(c.barBeat(), "");
    EXPECT_EQ(c.section(), "");
}

} // namespace
} // namespace zf
