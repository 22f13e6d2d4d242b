#pragma once
// A recorded take thinned into keys: of the samples a control gave frame by frame, only as
// many are kept as it takes for the straight lines between them to stay within `tolerance`
// of every sample (Ramer, Douglas and Peucker: keep the ends; find the sample farthest, in
// value, from the line between them; past the tolerance, keep it and do both halves again).

#include <vector>

namespace zf {

struct TakeSample {
    double time = 0; // seconds on the curve's own clock, increasing
    double value = 0;
};

std::vector<TakeSample> thinTake(const std::vector<TakeSample>& samples, double tolerance);

} // namespace zf
