#pragma once
// Our own music: the score in score.h played by the instruments in voices.h.

#include <vector>

#include "stereo_mix.h"

namespace zfmusic {

// The whole track: its bars and a short tail.
double trackSeconds();

// The first `seconds` of the track (whole frames at sampleRate), interleaved left, right,
// scaled so that its loudest sample is 2 dB below full scale. The same numbers on every run.
std::vector<float> synthesize(double seconds);

// `seconds` of the track from `from` on: the same samples as the track has there.
std::vector<float> synthesizeExcerpt(double from, double seconds);

// Where the score puts a kick, in seconds from the start, in order.
std::vector<double> kickTimes();

} // namespace zfmusic
