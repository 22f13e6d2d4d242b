#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "graph/animation_operator.h"
#include "project/sync/sync_track.h"
#include "project/sync/track_curve.h"

namespace zf::sync {
namespace {

using enum Interpolation;

// Keys (row 8, 2) and (row 24, 10): half way is row 16.
Track twoKeys(Interpolation kind) { return Track({{8, 2.0f, kind}, {24, 10.0f, Step}}); }

TEST(SyncTrack, EachKindFollowsItsFormulaAtFractionalRows)
{
    struct Case {
        Interpolation kind;
        double row;
        double expected;
    } cases[] = {
        {Step, 16.0, 2.0},     {Step, 23.9, 2.0},          {Linear, 16.0, 6.0},    {Linear, 12.5, 2.0 + 8 * 4.5 / 16},
        {Smooth, 12.0, 2 + 8 * 0.15625}, {Smooth, 16.0, 6.0}, {Ramp, 12.0, 2 + 8 * 0.0625}, {Ramp, 20.0, 2 + 8 * 0.5625},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(twoKeys(c.kind).valueAt(c.row), c.expected)
            << interpolationNames[int(c.kind)] << " at row " << c.row;
}

TEST(SyncTrack, HoldsTheEndsAndIsZeroWithoutKeys)
{
    const Track track = twoKeys(Linear);
    EXPECT_EQ(track.valueAt(0.0), 2.0);
    EXPECT_EQ(track.valueAt(7.99), 2.0);
    EXPECT_EQ(track.valueAt(24.0), 10.0);
    EXPECT_EQ(track.valueAt(1e6), 10.0);
    EXPECT_EQ(Track().valueAt(5.0), 0.0);
}

TEST(SyncTrack, TheKeyAtTheWholeRowChoosesTheSegment)
{
    // Between rows 9 and 10 the key on row 9 starts the segment; its step holds.
    Track track({{0, 0.0f, Linear}, {9, 5.0f, Step}, {10, 7.0f, Step}});
    EXPECT_DOUBLE_EQ(track.valueAt(8.5), 0.0 + 5.0 * 8.5 / 9);
    EXPECT_EQ(track.valueAt(9.0), 5.0);
    EXPECT_EQ(track.valueAt(9.999), 5.0);
    EXPECT_EQ(track.valueAt(10.0), 7.0);
}

TEST(SyncTrack, SettingAndDeletingKeysKeepsThemInRowOrder)
{
    Track track;
    track.setKey({16, 1.0f, Linear});
    track.setKey({4, 2.0f, Step});
    track.setKey({16, 3.0f, Smooth}); // replaces
    ASSERT_EQ(track.keys().size(), 2u);
    EXPECT_EQ(track.keys()[0], (Key{4, 2.0f, Step}));
    EXPECT_EQ(track.keys()[1], (Key{16, 3.0f, Smooth}));
    EXPECT_TRUE(track.deleteKey(4));
    EXPECT_FALSE(track.deleteKey(4));
    EXPECT_EQ(track.keys(), (std::vector<Key>{{16, 3.0f, Smooth}}));
}

// The plain way to hold keys: a vector kept in row order, every key after the place moved.
struct PlainTrack {
    std::vector<Key> keys;
    void set(Key key)
    {
        auto at = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.row >= key.row; });
        if (at != keys.end() && at->row == key.row)
            *at = key;
        else
            keys.insert(at, key);
    }
    bool remove(std::uint32_t row)
    {
        auto at = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.row == row; });
        if (at == keys.end())
            return false;
        keys.erase(at);
        return true;
    }
};

TEST(SyncTrack, HoldsWhatThePlainVectorHoldsUnderRandomEdits)
{
    std::mt19937 random(7);
    Track track;
    PlainTrack plain;
    for (int step = 0; step < 20000; ++step) {
        const auto row = static_cast<std::uint32_t>(random() % 300);
        if (random() % 3 == 0) {
            ASSERT_EQ(track.deleteKey(row), plain.remove(row)) << "step " << step;
        } else {
            const Key key{row, float(random() % 1000) / 8, static_cast<Interpolation>(random() % 4)};
            track.setKey(key);
            plain.set(key);
        }
        if (step % 500 == 0) {
            ASSERT_EQ(track.keys(), plain.keys) << "step " << step;
            ASSERT_EQ(track.size(), plain.keys.size());
            for (double r : {-1.0, 0.0, 17.5, 150.25, 299.0, 400.0})
                ASSERT_EQ(track.valueAt(r), Track(plain.keys).valueAt(r));
        }
    }
}

TEST(SyncTrack, KeysTheBlobCannotHoldAreNamed)
{
    const double secondsPerRow = 0.06;
    EXPECT_EQ(keyProblem({136000, 8191.0f, Step}, secondsPerRow), ""); // 8160 s
    EXPECT_EQ(keyProblem({0, -8192.0f, Step}, secondsPerRow), "");
    EXPECT_NE(keyProblem({0, 8192.0f, Step}, secondsPerRow).find("the value on row 0 (value 8192)"), std::string::npos);
    EXPECT_NE(keyProblem({140000, 1.0f, Step}, secondsPerRow).find("row 140000 (value 1) falls at 8400 s"),
              std::string::npos);
}

TEST(SyncTrack, NamesEditorsRefuse)
{
    EXPECT_EQ(trackNameProblem("camera:z"), "");
    EXPECT_NE(trackNameProblem(""), "");
    EXPECT_NE(trackNameProblem(std::string("a\0b", 3)), "");
    EXPECT_NE(trackNameProblem(std::string(maxTrackNameBytes + 1, 'x')), "");
    EXPECT_EQ(trackNameProblem("fx/glow.amount"), "");
    for (const char* outside : {"../x", "a/../../x", "/etc/x", "a//b", "a/", "./a"})
        EXPECT_NE(trackNameProblem(outside), "") << outside;
}

// The baked curve, evaluated as a loaded curve evaluates, against the editor's formula.
double curveAt(const doc::Curve& curve, double seconds)
{
    AnimationOperator op;
    op.setCurve(animationKeys(curve), 0, 0);
    return op.evaluate(static_cast<float>(seconds));
}

constexpr double secondsPerRow = 0.06; // 125 beats a minute, 8 rows a beat
constexpr double valueStep = 1.0 / 1024;

TEST(SyncTrackCurve, KeysHoldTheirValuesFromTheFirstFrameOfTheirRow)
{
    const Track track({{0, 1.5f, Step}, {10, -4.0f, Linear}, {33, 2.25f, Smooth}, {50, 0.0f, Ramp}, {90, 8.0f, Step}});
    const doc::Curve curve = trackCurve(track, secondsPerRow);
    for (const Key& key : track.keys()) {
        const double firstFrame = std::ceil(key.row * secondsPerRow * 1000.0 - 1e-6) / 1000.0;
        // Keys sit on the blob's step at or before that frame, less than a millisecond early: the
        // steepest segment here (6.25 in 23 rows) moves less than 0.005 in that time.
        EXPECT_NEAR(curveAt(curve, firstFrame), track.valueAt(firstFrame / secondsPerRow), 0.005)
            << "row " << key.row;
    }
    // A step changes on the frame the editor changes it, not a frame early.
    const double rowTen = 10 * secondsPerRow;
    EXPECT_EQ(curveAt(curve, std::ceil(rowTen * 1000 - 1e-6) / 1000 - 0.001), 1.5);
    EXPECT_NEAR(curveAt(curve, std::ceil(rowTen * 1000 - 1e-6) / 1000), -4.0, 0.005);
}

TEST(SyncTrackCurve, StepLinearAndSmoothAreTheCurvesOwnKinds)
{
    // On rows whose times are whole blob steps (0.0625 s a row) the curve is the formula itself.
    constexpr double exactRow = 0.0625;
    for (Interpolation kind : {Step, Linear, Smooth}) {
        const Track track({{16, 2.0f, kind}, {48, -6.0f, Step}});
        const doc::Curve curve = trackCurve(track, exactRow);
        EXPECT_EQ(curve.keys.size(), 2u);
        for (double row = 10; row <= 54; row += 0.37)
            EXPECT_NEAR(curveAt(curve, row * exactRow), track.valueAt(row), 1e-5)
                << interpolationNames[int(kind)] << " at row " << row;
    }
}

TEST(SyncTrackCurve, RampStraysLessThanATenThousandthOfItsRise)
{
    constexpr double exactRow = 0.0625;
    const Track track({{0, 100.0f, Ramp}, {64, 1100.0f, Linear}, {128, 0.0f, Step}});
    const doc::Curve curve = trackCurve(track, exactRow);
    EXPECT_GT(curve.keys.size(), 3u); // the ramp is drawn by extra keys
    double worst = 0;
    for (double row = 0; row <= 64; row += 0.01)
        worst = std::max(worst, std::abs(curveAt(curve, row * exactRow) - track.valueAt(row)));
    EXPECT_LT(worst, 1e-4 * 1000 + valueStep / 2 + 1e-6);
    // The segment after it is untouched.
    EXPECT_NEAR(curveAt(curve, 96 * exactRow), 550.0, 1e-3);
}

TEST(SyncTrackCurve, NoKeysIsZeroAndRowsOutsideTheBlobAreRefused)
{
    EXPECT_EQ(curveAt(trackCurve(Track(), secondsPerRow), 3.0), 0.0);
    EXPECT_THROW(trackCurve(Track({{0, 9000.0f, Step}}), secondsPerRow), std::runtime_error);
    EXPECT_THROW(trackCurve(Track({{200000, 1.0f, Step}}), secondsPerRow), std::runtime_error);
    // Rows closer than the blob's time step cannot both be keys.
    EXPECT_THROW(trackCurve(Track({{1, 1.0f, Step}, {2, 2.0f, Step}}), 0.00001), std::runtime_error);
}

} // namespace
} // namespace zf::sync
