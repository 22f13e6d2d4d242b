// contact-sheet: frames of the demo at evenly spaced music times, in a grid, each labelled
// with its time, bar and section and underlined by the music's spectrum at that time: the
// whole production at a glance, for judging cuts, pacing and sync.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bitmap/font_rasterizer.h"
#include "graph/array_fft.h"
#include "platform/audio_stream.h"
#include "project/text_format/tempo_map.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// Renders one frame per requested time into a single sheet image, cell by cell from left to right
// and top to bottom. Options and sheet size are checked first, so a wrong command line fails
// before the project is loaded. Within a cell the frame comes first, then the caption and the
// spectrum, because the spectrum reads the music stream of the same run. The PNG is written only
// after the last cell, so a failing time leaves no partial sheet.
constexpr int gap = 6;
constexpr int labelHeight = 18;
constexpr int spectrumHeight = 28;
constexpr int maxSpectrumBands = 48;
constexpr Rgba8 sheetColour{24, 24, 28, 255};
constexpr Rgba8 labelColour{230, 230, 230, 255};
constexpr Rgba8 barColour{120, 200, 255, 255};

struct TimeRange {
    double from = 0, to = 0;
    int count = 0;
};

// FROM:TO:COUNT: COUNT times from FROM, TO/COUNT apart, the last before TO.
TimeRange parseTimes(const std::string& text)
{
    const std::size_t first = text.find(':');
    // Without a first colon the second is npos too, so one test covers both. For "0:10:4" the
    // colons are at 1 and 4, and the middle part is 4 - 1 - 1 = 2 characters long.
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        throw UsageError("--times takes FROM:TO:COUNT, for example 0:161.4:16, not '" + text + "'");
    TimeRange r;
    r.from = parseNumber("--times", text.substr(0, first));
    r.to = parseNumber("--times", text.substr(first + 1, second - first - 1));
    r.count = parseInteger("--times", text.substr(second + 1));
    // A count of at least 1 also keeps the division by it in the main loop valid.
    if (!(r.from >= 0) || !(r.to > r.from) || r.count < 1 || r.count > 400)
        throw UsageError("--times takes FROM:TO:COUNT with 0 <= FROM < TO and COUNT from 1 to 400");
    return r;
}

void paste(PixelImage& sheet, const PixelImage& frame, int x0, int y0)
{
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            Rgba8 p = frame.at(x, y);
            // The sheet stays opaque whatever alpha the frame was drawn with.
            p.a = 255;
            sheet.at(x0 + x, y0 + y) = p;
        }
}

void label(PixelImage& sheet, const std::string& text, int x, int y)
{
    const std::u32string chars(text.begin(), text.end());
    TextRun run;
    run.chars = chars;
    run.family = "Liberation Sans";
    run.emPoints = 9;
    run.renderingHint = 4;
    run.x = static_cast<float>(x);
    run.y = static_cast<float>(y);
    run.colour = labelColour;
    drawText(sheet, run);
}

// Bars for the spectrum of the newest samples up to the music's position, on a log frequency
// axis (bands from bin 1 to the top, each as high as the loudest bin in it, in decibels).
void drawSpectrum(PixelImage& sheet, AudioStream& music, int x0, int y0, int width)
{
    constexpr std::size_t samples = 2048;
    std::vector<float> stereo(2 * samples), mono(samples), window, work, magnitudes;
    music.fill(stereo.data(), stereo.size());
    // Left and right alternate in the buffer; their sum, not their average, is analysed.
    for (std::size_t i = 0; i < samples; ++i)
        mono[i] = stereo[2 * i] + stereo[2 * i + 1];
    windowedMagnitudes(mono, window, work, magnitudes);
    const double topBin = static_cast<double>(magnitudes.size() - 1);
    const int spectrumBands = std::clamp(width / 3, 1, maxSpectrumBands); // bars at least 2 pixels wide
    for (int band = 0; band < spectrumBands; ++band) {
        // Band edges are powers of topBin, so bands widen towards the top. If topBin were 1024,
        // band 24 of 48 would cover bins 32 to 36. Narrow low bands can have lo equal to hi and
        // still read one bin.
        const auto lo = static_cast<std::size_t>(std::pow(topBin, static_cast<double>(band) / spectrumBands));
        const auto hi = static_cast<std::size_t>(std::pow(topBin, static_cast<double>(band + 1) / spectrumBands));
        float peak = 0;
        for (std::size_t b = std::max<std::size_t>(lo, 1); b <= std::max(lo, hi); ++b)
            peak = std::max(peak, magnitudes[b]);
        // The floor of 1e-6 keeps the logarithm finite for silence.
        const double db = 20.0 * std::log10(std::max(peak, 1e-6f));
        // -20 dB and below gives no bar, 40 dB and above the full 28 pixels; 10 dB gives 14.
        const int bar = static_cast<int>(std::clamp((db + 20.0) / 60.0, 0.0, 1.0) * spectrumHeight);
        const int left = x0 + band * width / spectrumBands;
        // The last column of each band stays empty to separate the bars: at width 320 with 48
        // bands, band 0 fills columns 0 to 4 and band 1 starts at 6.
        const int right = x0 + (band + 1) * width / spectrumBands - 1;
        for (int x = left; x < right; ++x)
            for (int y = 0; y < bar; ++y)
                sheet.at(x, y0 + spectrumHeight - 1 - y) = barColour;
    }
}

std::string caption(double t, const DemoRun::Moment& moment)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.2f s   bar %s   %s", t, moment.barBeat.c_str(), moment.section.c_str());
    return text;
}

} // namespace

int runContactSheet(const Arguments& args, Io& io)
{
    const std::string out = args.value("-o");
    if (!hasExtension(out, ".png"))
        throw UsageError("contact-sheet writes -o OUT.png");
    if (!args.has("--times"))
        throw UsageError("contact-sheet needs --times FROM:TO:COUNT");
    const TimeRange times = parseTimes(args.value("--times"));
    const Vector2i size = sizeOption(args, {320, 180});
    const int columns = args.has("--columns") ? parseInteger("--columns", args.value("--columns")) : 4;
    if (columns < 1 || columns > 64)
        throw UsageError("--columns takes 1 to 64");
    // Rounds up, so 10 times in 4 columns take 3 rows.
    const int rows = (times.count + columns - 1) / columns;
    const long cellHeight = size.y + labelHeight + spectrumHeight;
    // Starting from a long keeps the product from being computed in int. The defaults with 16
    // times give 4 * 326 * 4 * 232, about 1.2 million pixels.
    if (long{columns} * (size.x + gap) * rows * (cellHeight + gap) > 400L * 1000 * 1000)
        throw UsageError("the sheet would be too large: fewer times or a smaller --size");

    RunningProject running = runFrames(args.positional[0], size, args, io);
    DemoRun& run = *running.run;

    PixelImage sheet(gap + columns * (size.x + gap), gap + rows * static_cast<int>(cellHeight + gap));
    sheet.fill(sheetColour);
    for (int i = 0; i < times.count; ++i) {
        // The step is the span divided by the count: 10:20:4 gives 10, 12.5, 15 and 17.5, and TO
        // itself is not drawn.
        const double t = times.from + (times.to - times.from) * i / times.count;
        const int x0 = gap + (i % columns) * (size.x + gap);
        const int y0 = gap + (i / columns) * static_cast<int>(cellHeight + gap);
        try {
            paste(sheet, run.renderFrameAt(t, size), x0, y0);
        } catch (const FrameTimeError& e) {
            throw ToolError(e.what());
        }
        label(sheet, caption(t, run.momentAt(t)), x0 + 2, y0 + size.y + 2);
        // Without music the strip keeps the sheet's background.
        if (AudioStream* music = run.music())
            drawSpectrum(sheet, *music, x0, y0 + size.y + labelHeight, size.x);
    }
    reportGlDebug(args, io);
    writePngFile(sheet, out);
    return 0;
}

} // namespace zf::zfproj
