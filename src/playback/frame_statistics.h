#pragma once
// What a timed run reports: frame times summed up over the whole run and per section of the
// tempo map (median, 95th and 99th percentile, worst), as text or JSON.

#include <string>
#include <vector>

namespace zf {

struct TempoMap;

struct FrameSample {
    double musicTime = 0; // seconds
    double milliseconds = 0;
    double allocations = 0; // heap allocations made while drawing the frame
};

struct FrameSummary {
    std::string name; // "all" or a section's name
    int frames = 0;
    double median = 0, p95 = 0, p99 = 0, worst = 0; // milliseconds
    double allocationsMedian = 0, allocationsWorst = 0;
};

// The value below which `fraction` of the sorted values lie (nearest rank: the smallest value
// with at least that share of the values at or below it); 0 for none.
double percentile(std::vector<double> values, double fraction);

FrameSummary summarise(const std::string& name, const std::vector<FrameSample>& frames);

// The section of the tempo map playing at `musicTime`, or -1 before the first.
int sectionAt(const TempoMap& tempo, double musicTime);

// The whole run first, then each section of the tempo map that has frames, in order.
std::vector<FrameSummary> summariseBySection(const std::vector<FrameSample>& frames, const TempoMap& tempo);

std::string formatSummaryText(const std::vector<FrameSummary>& summaries, double precalculationMs);
std::string formatSummaryJson(const std::vector<FrameSummary>& summaries, double precalculationMs);

} // namespace zf
