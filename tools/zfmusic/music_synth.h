#pragma once
// Our own music: the score in score.h played by the instruments in voices.h.

#include <vector>

#include "stereo_mix.h"

namespace zfmusic {

// The first `seconds` of the track (whole frames at sampleRate), interleaved left, right,
// from -1 to 1. The same numbers on every run.
std::vector<float> synthesize(double seconds);

} // namespace zfmusic
