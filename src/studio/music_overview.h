#pragma once
// The music as the studio's timeline shows it under the tracks: how loud each stretch is and
// a strip of its spectrum, computed once for the whole track with the engine's own transform
// (the one ArrayFFT uses), so the bands look as a project's spectrum sees them.

#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/pixel_image.h"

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

// The overview as the timeline shows it, `width` x `height` pixels from `firstSecond` at
// `pixelsPerSecond`: each pixel column the loudest of the columns it covers, the bands as
// cells from the bottom (black to light blue with their level), the loudness as a warm line at
// its height. Opaque, row 0 at the top; black past the music's ends.
PixelImage musicStrip(const MusicOverview& music, double firstSecond, double pixelsPerSecond, int width, int height);

} // namespace zf
