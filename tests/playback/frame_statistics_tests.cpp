// The timed run's figures: nearest-rank percentiles, frames sorted into the tempo map's
// sections, and the report.

#include <gtest/gtest.h>

#include "playback/frame_statistics.h"
#include "project/text_format/tempo_map.h"

namespace zf {
namespace {

TEST(FrameStatistics, PercentilesAreNearestRank)
{
    std::vector<double> values;
    // The values go in from 100 down to 1, so the percentile cannot lean on its input being
    // sorted.
    for (int i = 100; i >= 1; --i)
        values.push_back(i);
    EXPECT_EQ(percentile(values, 0.5), 50);
    EXPECT_EQ(percentile(values, 0.95), 95);
    EXPECT_EQ(percentile(values, 0.99), 99);
    EXPECT_EQ(percentile(values, 1.0), 100);
    EXPECT_EQ(percentile({7}, 0.5), 7);
    // The nearest rank is p times the count, rounded up: 0.5 * 2 = 1 picks the smallest value, and
    // nothing is averaged to 2.
    EXPECT_EQ(percentile({3, 1}, 0.5), 1) << "the smaller of two";
    // No values at all give 0 instead of an error.
    EXPECT_EQ(percentile({}, 0.5), 0);
}

TEST(FrameStatistics, FramesGoToTheSectionTheirTimeFallsIn)
{
    // 60 beats a minute in 2/4: a bar is 2 s; a starts at 0, b at bar 3 (4 s).
    const TempoMap tempo = parseTempoMap("tempo 60\nbeatsPerBar 2\nbars 4\nsection a 1\nsection b 3\n", "t.txt");
    // Each sample is a time, its milliseconds and its allocations. 3.999 still belongs to a, while
    // 4.0, exactly on the boundary, belongs to b.
    const std::vector<FrameSample> frames = {{0.0, 5, 2}, {1.0, 7, 0}, {3.999, 9, 4}, {4.0, 20, 6}, {7.5, 30, 1}};
    const std::vector<FrameSummary> s = summariseBySection(frames, tempo);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].name, "all");
    EXPECT_EQ(s[0].frames, 5);
    EXPECT_EQ(s[0].worst, 30);
    EXPECT_EQ(s[1].name, "a");
    EXPECT_EQ(s[1].frames, 3);
    EXPECT_EQ(s[1].median, 7);
    EXPECT_EQ(s[2].name, "b");
    EXPECT_EQ(s[2].frames, 2);
    EXPECT_EQ(s[2].median, 20);
    EXPECT_EQ(s[1].allocationsMedian, 2) << "allocations per frame, summed up like the times";
    EXPECT_EQ(s[0].allocationsWorst, 6);

    const std::string json = formatSummaryJson(s, 12.5);
    // rfind with position 0 can match only at the very start, so this checks how the text begins.
    EXPECT_EQ(json.rfind("{\"precalculationMs\": 12.500, \"sections\": [{\"name\": \"all\", \"frames\": 5", 0), 0u) << json;
    EXPECT_NE(json.find("{\"name\": \"b\", \"frames\": 2, \"medianMs\": 20.000"), std::string::npos) << json;
    // Section b has 6 and 1 allocations: rank 1 of the sorted pair is 1, the worst is 6.
    EXPECT_NE(json.find("\"allocationsMedian\": 1, \"allocationsWorst\": 6}"), std::string::npos) << json;
    const std::string text = formatSummaryText(s, 12.5);
    EXPECT_EQ(text.rfind("precalculation 12.5 ms\n", 0), 0u) << text;
    EXPECT_NE(text.find("b                2  20.00 ms"), std::string::npos) << text;
}

TEST(FrameStatistics, SectionsWithoutFramesAreLeftOut)
{
    const TempoMap tempo = parseTempoMap("tempo 120\nbars 8\nsection a 1\nsection b 5\n", "t.txt");
    // The one frame at 0.5 s falls in a, so the result holds "all" and "a", and b gets no entry of
    // zeros.
    const std::vector<FrameSummary> s = summariseBySection({{0.5, 3}}, tempo);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].name, "a");
}

} // namespace
} // namespace zf
