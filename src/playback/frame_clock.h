#pragma once
// How the music position becomes frame times, and where the 20 ms music callbacks go.

#include <cstdint>
#include <functional>
#include <vector>

#include "graph/demo_context.h"

namespace zf {

// The position in whole milliseconds, truncated. A run stops once the position passes the
// project's end (DemoContext::endMilliseconds); that millisecond itself is drawn.
inline int frameMilliseconds(double positionSeconds) { return static_cast<int>(positionSeconds * 1000.0); }
// Every frame time is a whole number of milliseconds.
inline float frameTime(int milliseconds) { return static_cast<float>(milliseconds / 1000.0); }

// The 20 ms interval as the single-precision value 0.02 widened to double.
inline constexpr double syncInterval = static_cast<double>(0.02f);

// The byte positions of the music callbacks for a stream of `lengthSeconds`: for each i with
// i < lengthSeconds x 50, the first multiple of one interval's byte count strictly after the
// byte position of i intervals.
std::vector<std::uint64_t> syncPositions(double lengthSeconds, const std::function<std::uint64_t(double)>& secondsToBytes);

} // namespace zf
