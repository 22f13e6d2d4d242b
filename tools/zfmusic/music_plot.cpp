/*
 * Draws the picture in layers on one image: background, waveform, spectrum, then bar ticks and
 * section lines. A column stands for the same moment in all of them, as each maps the full length
 * of the samples to the width. The order matters, since later layers paint over earlier ones.
 * Stereo is averaged to mono for the waveform and the spectrum.
 */
#include "music_plot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "bitmap/font_rasterizer.h"
#include "bitmap/png_file.h"
#include "graph/array_fft.h"
#include "stereo_mix.h"
#include "tempo.h"

namespace zfmusic {
namespace {

constexpr int width = 1600;
constexpr int waveHeight = 160;
constexpr int spectrumHeight = 360;
constexpr int labelHeight = 24;
// 24 + 160 + 360 = 544 rows, with the labels on top.
constexpr int height = labelHeight + waveHeight + spectrumHeight;
constexpr std::size_t window = 2048;
constexpr double lowestHz = 30.0, highestHz = 16000.0;
constexpr double floorDb = -70.0; // relative to the loudest bin of the track

// Maps 0 to 1 onto the colour scale. At 0.5 red is 0.7, green 0 and blue 0.8, a magenta. Blue then
// falls, and its second term brings it back from 2/3 on, so that 1 ends in white.
zf::Rgba8 heat(double f)
{
    // Black, blue, magenta, orange, white.
    f = std::clamp(f, 0.0, 1.0);
    const double r = std::clamp(f * 2.0 - 0.3, 0.0, 1.0);
    const double g = std::clamp(f * 2.0 - 1.0, 0.0, 1.0);
    const double b = std::clamp(f < 0.4 ? f * 2.5 : 1.8 - f * 2.0, 0.0, 1.0) + std::clamp(f * 3.0 - 2.0, 0.0, 1.0);
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return {byte(r), byte(g), byte(b), 255};
}

// Drops points outside the image, so callers may pass positions past the edges, such as bars after
// the end of the samples.
void put(zf::PixelImage& image, int x, int y, zf::Rgba8 c)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.pixels()[y * image.width() + x] = c;
}

void drawWaveform(zf::PixelImage& image, const std::vector<float>& samples, std::size_t frames)
{
    for (int x = 0; x < width; ++x) {
        const std::size_t from = frames * static_cast<std::size_t>(x) / width;
        // At least one frame a column, even when there are fewer frames than columns: with 800
        // frames, columns 0 and 1 both show frame 0.
        const std::size_t to = std::max(from + 1, frames * static_cast<std::size_t>(x + 1) / width);
        // Both start at 0, so the bar always touches the middle line and silence leaves a thin
        // line there.
        float low = 0.0f, high = 0.0f;
        for (std::size_t i = from; i < to && i < frames; ++i) {
            const float mono = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
            low = std::min(low, mono);
            high = std::max(high, mono);
        }
        const int mid = labelHeight + waveHeight / 2;
        // The middle is row 104: a peak of 0.5 reaches row 64, and one of 1 reaches row 24. A low
        // of -1 gives row 184, the spectrum's first, which drawSpectrum paints over afterwards.
        const int top = mid - static_cast<int>(high * waveHeight / 2);
        const int bottom = mid - static_cast<int>(low * waveHeight / 2);
        for (int y = top; y <= bottom; ++y)
            put(image, x, y, {120, 200, 255, 255});
    }
}

void drawSpectrum(zf::PixelImage& image, const std::vector<float>& samples, std::size_t frames)
{
    // One spectrum a column, in decibels; then every column scaled to the loudest bin.
    std::vector<std::vector<float>> columns(width);
    std::vector<float> x(window), windowTable, work, magnitudes;
    float loudest = 1e-9f;
    for (int c = 0; c < width; ++c) {
        const std::size_t centre = frames * static_cast<std::size_t>(c) / width;
        for (std::size_t i = 0; i < window; ++i) {
            // The window is centred on the column's moment. The indices are unsigned, so the
            // comparison comes before the subtraction, which would wrap around. In column 0 the
            // first 1024 places lie before the track: they get the index frames, which the next
            // line turns into silence.
            const std::size_t frame = centre + i >= window / 2 ? centre + i - window / 2 : frames;
            x[i] = frame < frames ? 0.5f * (samples[2 * frame] + samples[2 * frame + 1]) : 0.0f;
        }
        zf::windowedMagnitudes(x, windowTable, work, magnitudes);
        columns[static_cast<std::size_t>(c)] = magnitudes;
        loudest = std::max(loudest, *std::max_element(magnitudes.begin(), magnitudes.end()));
    }
    const double binHz = static_cast<double>(sampleRate) / window;
    for (int c = 0; c < width; ++c)
        for (int row = 0; row < spectrumHeight; ++row) {
            // Row 0 is the highest frequency and the bottom row the lowest. Equal steps in f are
            // equal ratios in hertz, so halfway up lies near 693 Hz, the geometric mean of 30 and
            // 16000.
            const double f = static_cast<double>(spectrumHeight - 1 - row) / (spectrumHeight - 1);
            const double hz = lowestHz * std::pow(highestHz / lowestHz, f);
            // Capped at bin 1023, so a high frequency cannot index past the half spectrum.
            const auto bin = std::min(static_cast<std::size_t>(hz / binHz), window / 2 - 1);
            const double db = 20.0 * std::log10(std::max(1e-9f, columns[static_cast<std::size_t>(c)][bin]) / loudest);
            // The loudest bin is 0 dB and gives 1, -35 dB gives 0.5, and -70 dB gives 0. Anything
            // quieter is clamped to black by heat.
            put(image, c, labelHeight + waveHeight + row, heat(1.0 - db / floorDb));
        }
}

void drawSections(zf::PixelImage& image, std::size_t frames)
{
    // At 120 beats a minute and 4 to a bar this would be 2 seconds.
    const double barSeconds = 60.0 / tempo::beatsPerMinute * tempo::beatsPerBar;
    const double seconds = static_cast<double>(frames) / sampleRate;
    for (int bar = 1; bar <= tempo::bars; ++bar) {
        // Bars count from 1, so bar 1 starts at the left edge.
        const int x = static_cast<int>((bar - 1) * barSeconds / seconds * width);
        for (int y = labelHeight; y < labelHeight + 6; ++y)
            put(image, x, y, {90, 90, 90, 255});
    }
    for (const tempo::SectionStart& s : tempo::sections) {
        const int x = static_cast<int>((s.bar - 1) * barSeconds / seconds * width);
        for (int y = 0; y < height; ++y)
            put(image, x, y, {255, 255, 255, 255});
        // Widens byte by byte, so a section name has to be plain ASCII to show correctly.
        std::u32string name(s.name.begin(), s.name.end());
        zf::drawText(image, {name, "Liberation Sans", 0, 11.0f, 3, static_cast<float>(x + 4), 4.0f, {255, 255, 255, 255}});
    }
}

} // namespace

void plotMusic(const std::vector<float>& samples, const std::string& path)
{
    const std::size_t frames = samples.size() / 2;
    zf::PixelImage image(width, height);
    for (zf::Rgba8& p : std::span(image.pixels(), image.pixelCount()))
        p = {16, 16, 24, 255};
    // Without frames the length in seconds would be 0, and drawSections divides by it. An empty
    // track gives just the background.
    if (frames > 0) {
        drawWaveform(image, samples, frames);
        drawSpectrum(image, samples, frames);
        // Drawn last, because the section lines run the full height, across the waveform and the
        // spectrum.
        drawSections(image, frames);
    }
    zf::writePng(image, path);
}

} // namespace zfmusic
