/*
 * Boils frame samples down to medians, percentiles and worst values and prints them.
 * summariseBySection picks the samples of each section with sectionAt and hands them to summarise,
 * which takes its time and allocation figures from percentile. The two format functions turn the
 * finished summaries into a table or JSON.
 */
#include "playback/frame_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "project/text_format/tempo_map.h"

namespace zf {

// The values come by copy, so sorting leaves the caller's order alone.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With 10 values, a fraction of 0.5 gives rank 5, the fifth smallest at index 4, and 0.95
    // gives 9.5 rounded up to 10, the largest. The clamp lifts the rank for fraction 0 to 1, so
    // that subtracting 1 cannot wrap.
    const double rank = std::ceil(fraction * static_cast<double>(values.size()));
    const std::size_t index = static_cast<std::size_t>(std::clamp(rank, 1.0, double(values.size()))) - 1;
    return values[index];
}

FrameSummary summarise(const std::string& name, const std::vector<FrameSample>& frames)
{
    std::vector<double> milliseconds, allocations;
    for (const FrameSample& f : frames) {
        milliseconds.push_back(f.milliseconds);
        allocations.push_back(f.allocations);
    }
    FrameSummary s;
    s.name = name;
    s.frames = static_cast<int>(frames.size());
    s.median = percentile(milliseconds, 0.5);
    s.p95 = percentile(milliseconds, 0.95);
    s.p99 = percentile(milliseconds, 0.99);
    s.worst = percentile(milliseconds, 1.0);
    s.allocationsMedian = percentile(allocations, 0.5);
    s.allocationsWorst = percentile(allocations, 1.0);
    return s;
}

// The last section whose start has been reached wins, which relies on the sections being in order
// of time. With starts at 0, 10 and 20 s, a time of 12 s gives 1, and exactly 20 s gives 2.
int sectionAt(const TempoMap& tempo, double musicTime)
{
    int section = -1;
    for (std::size_t i = 0; i < tempo.sections.size(); ++i)
        if (musicTime >= tempo.barStart(tempo.sections[i].startBar))
            section = static_cast<int>(i);
    return section;
}

std::vector<FrameSummary> summariseBySection(const std::vector<FrameSample>& frames, const TempoMap& tempo)
{
    std::vector<FrameSummary> summaries = {summarise("all", frames)};
    for (std::size_t i = 0; i < tempo.sections.size(); ++i) {
        std::vector<FrameSample> in;
        // Frames before the first section match no index here, so they count only under "all" and
        // the sections' frame counts can add up to less.
        for (const FrameSample& f : frames)
            if (sectionAt(tempo, f.musicTime) == static_cast<int>(i))
                in.push_back(f);
        if (!in.empty())
            summaries.push_back(summarise(tempo.sections[i].name, in));
    }
    return summaries;
}

std::string formatSummaryText(const std::vector<FrameSummary>& summaries, double precalculationMs)
{
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "precalculation %.1f ms\n", precalculationMs);
    text += line;
    std::snprintf(line, sizeof line, "%-10s %7s %9s %9s %9s %9s %17s\n", "section", "frames", "median", "p95", "p99",
                  "worst", "allocations/frame");
    text += line;
    for (const FrameSummary& s : summaries) {
        std::snprintf(line, sizeof line, "%-10s %7d %6.2f ms %6.2f ms %6.2f ms %6.2f ms %8.0f (max %.0f)\n",
                      s.name.c_str(), s.frames, s.median, s.p95, s.p99, s.worst, s.allocationsMedian, s.allocationsWorst);
        text += line;
    }
    return text;
}

std::string formatSummaryJson(const std::vector<FrameSummary>& summaries, double precalculationMs)
{
    std::string json;
    char part[200];
    std::snprintf(part, sizeof part, "{\"precalculationMs\": %.3f, \"sections\": [", precalculationMs);
    json += part;
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const FrameSummary& s = summaries[i];
        std::snprintf(part, sizeof part,
                      "%s{\"name\": \"%s\", \"frames\": %d, \"medianMs\": %.3f, \"p95Ms\": %.3f, \"p99Ms\": %.3f, "
                      "\"worstMs\": %.3f, \"allocationsMedian\": %.0f, \"allocationsWorst\": %.0f}",
                      i ? ", " : "", s.name.c_str(), s.frames, s.median, s.p95, s.p99, s.worst, s.allocationsMedian,
                      s.allocationsWorst);
        json += part;
    }
    return json + "]}\n";
}

} // namespace zf
