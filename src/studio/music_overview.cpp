/*
 * Reduces a stereo track to columns of peak and spectrum, then paints any stretch of them as an
 * image. musicOverview does the costly transforms once; musicStrip only looks up the stored
 * columns, so it can be called again for each scroll or zoom. Both treat time as columns of
 * secondsPerColumn, counted from the start of the track.
 */
#include "studio/music_overview.h"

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
    // Nine bands give the edges 1, 2, 4 and so on up to 512. Bin 0, the constant part of the
    // signal, belongs to no band.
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
    const auto columnFrames = static_cast<std::size_t>(std::max(1.0, secondsPerColumn * sampleRate));
    // Rounded up, so a last, partly filled column counts: 50000 frames in columns of 22050 make 3.
    const std::size_t columns = (frames + columnFrames - 1) / columnFrames;
    const auto mono = [&](std::size_t frame) {
        // Dividing by 65536 averages the two channels and scales to -1..1 in one step. Frames past
        // the end read as silence, which fills up the last transforms.
        return frame < frames ? (stereo[2 * frame] + stereo[2 * frame + 1]) / 65536.0f : 0.0f;
    };
    std::vector<float> x(transformLength), window, work, magnitudes;
    // Starts just above zero so that a silent track does not divide by zero below.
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
            // Low edges can round to the same bin, so each band is given at least one. With 32
            // bands the first three edges are all 1, and the first two bands both read bin 1.
            const std::size_t from = bandEdge(b, bands), to = std::max(from + 1, bandEdge(b + 1, bands));
            for (std::size_t i = from; i < to && i < magnitudes.size(); ++i)
                m = std::max(m, magnitudes[i]);
            out.spectrum.push_back(m);
            loudest = std::max(loudest, m);
        }
    }
    // Levels are relative to the loudest band of the whole track; the peaks are left unscaled.
    for (float& m : out.spectrum)
        m /= loudest;
    return out;
}

namespace {

// The loudest of the overview's columns from `first` up to `last` (at least one).
struct Stretch {
    float peak = 0;
    std::vector<float> bands;
};

Stretch stretchOf(const MusicOverview& music, std::size_t first, std::size_t last)
{
    Stretch s;
    s.bands.assign(static_cast<std::size_t>(music.bands), 0.0f);
    for (std::size_t c = first; c < std::max(first + 1, last) && c < music.peak.size(); ++c) {
        s.peak = std::max(s.peak, music.peak[c]);
        for (int b = 0; b < music.bands; ++b)
            s.bands[static_cast<std::size_t>(b)] = std::max(s.bands[static_cast<std::size_t>(b)], music.band(c, b));
    }
    return s;
}

Rgba8 bandColour(float level)
{
    // The square root lifts quiet levels: 0.25 gives v = 128 and the colour 64, 96, 128.
    const auto v = static_cast<std::uint8_t>(std::lround(std::sqrt(std::clamp(level, 0.0f, 1.0f)) * 255));
    return {static_cast<std::uint8_t>(v / 2), static_cast<std::uint8_t>(v * 3 / 4), v, 255};
}

} // namespace

PixelImage musicStrip(const MusicOverview& music, double firstSecond, double pixelsPerSecond, int width, int height)
{
    PixelImage image(std::max(0, width), std::max(0, height));
    if (image.empty() || music.bands <= 0 || music.secondsPerColumn <= 0 || pixelsPerSecond <= 0)
        return image;
    const Rgba8 loud{150, 135, 95, 255};
    for (int x = 0; x < width; ++x) {
        // The pixel's span measured in columns: at 4 pixels a second and 0.125 seconds a column,
        // pixel 3 runs from 6 to 8 and shows columns 6 and 7.
        const double from = (firstSecond + x / pixelsPerSecond) / music.secondsPerColumn;
        const double to = (firstSecond + (x + 1) / pixelsPerSecond) / music.secondsPerColumn;
        if (to <= 0 || from >= static_cast<double>(music.peak.size())) {
            for (int y = 0; y < height; ++y)
                image.at(x, y) = {0, 0, 0, 255};
            continue;
        }
        // A pixel that straddles the start has a negative `from`, which must be raised to 0 before
        // the conversion to an unsigned type.
        const Stretch s = stretchOf(music, static_cast<std::size_t>(std::max(0.0, from)),
                                    static_cast<std::size_t>(std::max(0.0, std::ceil(to))));
        // Silence gives 0 rows, and the test for row -1 below then draws no line.
        const int loudRows = static_cast<int>(std::lround(s.peak * static_cast<float>(height)));
        for (int y = 0; y < height; ++y) {
            const int fromBottom = height - 1 - y;
            // A one-pixel line for the loudness, so the bands stay readable under it.
            if (fromBottom == loudRows - 1) {
                image.at(x, y) = loud;
                continue;
            }
            // fromBottom stays below height, so the band stays below music.bands: with 16 bands in
            // 64 rows, row 63 gives band 15.
            const int band = fromBottom * music.bands / height;
            image.at(x, y) = bandColour(s.bands[static_cast<std::size_t>(band)]);
        }
    }
    return image;
}

} // namespace zf
