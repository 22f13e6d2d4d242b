#pragma once
// The music as the studio's timeline shows it under the tracks: how loud each stretch is and
// a strip of its spectrum, computed once for the whole track with the engine's own transform
// (the one ArrayFFT uses), so the bands look as a project's spectrum sees them.

#include <cstdint>
#include <span>
#include <vector>

namespace zf {

struct MusicOverview {
    double secondsPerColumn = 0;
    int bands = 0;
    std::vector<float> peak;     // per column: the largest |sample|, 0 to 1
    std::vector<float> spectrum; // per column, `bands` values 0 to 1 (low to high), on a log scale of frequency
    float band(std::size_t column, int b) const { return spectrum[column * static_cast<std::size_t>(bands) + static_cast<std::size_t>(b)]; }
};

// `stereo`: 16-bit frames, left and right interleaved, at `sampleRate`.
MusicOverview musicOverview(std::span<const std::int16_t> stereo, int sampleRate, double secondsPerColumn, int bands);

} // namespace zf
