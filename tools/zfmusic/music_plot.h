#pragma once
// A picture of the track: the waveform over the spectrum through time (log frequency), with
// the sections of the tempo map marked and named, so that one look shows the structure.

#include <string>
#include <vector>

namespace zfmusic {

// `samples` interleaved stereo at sampleRate. Writes a PNG; throws std::runtime_error when it
// cannot.
void plotMusic(const std::vector<float>& samples, const std::string& path);

} // namespace zfmusic
