/*
 * Cuts the track into columns of equal length and measures each twice: the peak over the column's
 * own frames, and the spectrum over 1024 samples from its first frame, whatever the column's
 * length. Spectrum values are scaled only at the end, by the loudest in the whole track, so
 * columns stay comparable.
 */
#include "playback/music_overview.h"

#include <algorithm>
#include <cmath>

#include "graph/array_fft.h"

namespace zf {

namespace {

constexpr std::size_t transformLength = 1024;

// Band b covers bins from edge(b) to edge(b + 1): equal steps of log frequency from the
// second bin to the last.
std::size_t bandEdge(int b, int bands)
{
    // With 9 bands the edges are 1, 2, 4 and so on to 512; bin 0 belongs to no band.
    const double last = transformLength / 2.0;
    return static_cast<std::size_t>(std::lround(std::pow(last, double(b) / bands)));
}

} // namespace

MusicOverview musicOverview(std::span<const std::int16_t> stereo, int sampleRate, double secondsPerColumn, int bands)
{
    MusicOverview out;
    out.secondsPerColumn = secondsPerColumn;
    out.bands = bands;
    const std::size_t frames = stereo.size() / 2;
    // At least one frame, which also keeps the division below from dividing by zero.
    const auto columnFrames = static_cast<std::size_t>(std::max(1.0, secondsPerColumn * sampleRate));
    // Rounds up: 1000 frames in columns of 441 give 3, the last one short.
    const std::size_t columns = (frames + columnFrames - 1) / columnFrames;
    const auto mono = [&](std::size_t frame) {
        // The mean of both channels scaled to -1 to 1; frames past the end read as silence.
        return frame < frames ? (stereo[2 * frame] + stereo[2 * frame + 1]) / 65536.0f : 0.0f;
    };
    std::vector<float> x(transformLength), window, work, magnitudes;
    // Above zero, so a silent track is not divided by zero.
    float loudest = 1e-9f;
    for (std::size_t c = 0; c < columns; ++c) {
        float peak = 0;
        for (std::size_t f = c * columnFrames; f < std::min(frames, (c + 1) * columnFrames); ++f)
            peak = std::max(peak, std::abs(mono(f)));
        out.peak.push_back(std::min(1.0f, peak));
        for (std::size_t i = 0; i < transformLength; ++i)
            x[i] = mono(c * columnFrames + i);
        windowedMagnitudes(x, window, work, magnitudes);
        for (int b = 0; b < bands; ++b) {
            float m = 0;
            // Low edges can round to the same bin (with 64 bands the first two are both 1), so a
            // band takes at least one.
            const std::size_t from = bandEdge(b, bands), to = std::max(from + 1, bandEdge(b + 1, bands));
            for (std::size_t i = from; i < to && i < magnitudes.size(); ++i)
                m = std::max(m, magnitudes[i]);
            out.spectrum.push_back(m);
            loudest = std::max(loudest, m);
        }
    }
    for (float& m : out.spectrum)
        m /= loudest;
    return out;
}

} // namespace zf
