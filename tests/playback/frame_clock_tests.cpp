// Frame times from the music position, and where the music callbacks are planted.

#include <gtest/gtest.h>

#include "playback/frame_clock.h"

namespace zf {
namespace {

TEST(FrameClock, PositionsBecomeWholeMilliseconds)
{
    EXPECT_EQ(frameMilliseconds(1.2345), 1234);
    EXPECT_EQ(frameTime(frameMilliseconds(1.2345)), 1.234f);
    // 0.0009 s is 0.9 ms and gives 0, so the position is cut down to whole milliseconds, not
    // rounded to the nearest.
    EXPECT_EQ(frameMilliseconds(0.0009), 0);
}

// 44100 Hz, 4 bytes a frame, whole frames.
std::uint64_t bytesAt44100(double seconds) { return static_cast<std::uint64_t>(seconds * 44100.0) * 4; }

TEST(SyncPositions, OneCallbackEvery20MillisecondsJustAfterEachStep)
{
    const std::vector<std::uint64_t> positions = syncPositions(100.0, bytesAt44100);
    ASSERT_EQ(positions.size(), 5000u);
    const std::uint64_t step = bytesAt44100(0.019999999552965164);
    EXPECT_EQ(step, 3524u) << "0.02f is a little under 0.02 s: 881 frames, not 882";
    EXPECT_EQ(positions[0], step) << "strictly after position 0";
    EXPECT_EQ(positions[1], 2 * step);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::uint64_t p = bytesAt44100(static_cast<double>(static_cast<float>(i)) * 0.019999999552965164);
        // The integer division drops p to a whole step and the + 1 moves on to the next, so a p
        // that is itself a multiple is passed too: i = 1 has p = 3524 and gives 7048.
        ASSERT_EQ(positions[i], (p / step + 1) * step) << i;
        ASSERT_GT(positions[i], p) << i;
    }
    // Callback 4999 has p = 17636468, which holds 5004 whole steps of 3524, so it lands on step
    // 5005 although it is the 5000th callback.
    EXPECT_EQ(positions.back(), 17637620u) << "the steps are short, so the last lands a few steps late";
}

TEST(SyncPositions, NoneForAnEmptyStream)
{
    EXPECT_TRUE(syncPositions(0.0, bytesAt44100).empty());
    EXPECT_EQ(syncPositions(0.001, bytesAt44100).size(), 1u) << "n = 0.05 > 0: one callback";
}

} // namespace
} // namespace zf
