// spectrum: the magnitudes a project's ArrayFFT sees over time, so that an author can choose
// which bins and thresholds follow the kick, the snare or the hats.

#include <cstdio>

#include "graph/array_fft.h"
#include "verbs.h"

namespace zf::zfproj {

int runSpectrum(const Arguments& args, Io& io)
{
    const float from = args.has("--from") ? parseNumber("--from", args.value("--from")) : 0.0f;
    const float to = args.has("--to") ? parseNumber("--to", args.value("--to")) : from + 2.0f;
    const float step = args.has("--step") ? parseNumber("--step", args.value("--step")) : 0.02f;
    const int bins = args.has("--bins") ? parseInteger("--bins", args.value("--bins")) : 32;
    const int samples = args.has("--samples") ? parseInteger("--samples", args.value("--samples")) : 2048;
    if (!(step > 0) || !(to >= from))
        throw UsageError("spectrum takes --from A --to B with A <= B and a --step above 0");
    if (samples < 2 || samples > (1 << 16) || (samples & (samples - 1)) != 0)
        throw UsageError("--samples takes a power of two from 2 to 65536");
    if (bins < 1 || bins > samples / 2)
        throw UsageError("--bins takes 1 to half the samples");
    if (!args.has("--music"))
        throw UsageError("spectrum needs --music FILE");
    const std::unique_ptr<AudioStream> music = openMusic(args, io);

    // As the program hands the music to the graph: one value a stereo frame, left + right,
    // the newest `samples` frames up to the time; then the FFT the project's ArrayFFT does.
    std::vector<float> stereo(2 * static_cast<std::size_t>(samples)), mono(static_cast<std::size_t>(samples));
    std::vector<float> window, work, magnitudes;
    io.out << "t";
    for (int b = 0; b < bins; ++b)
        io.out << ",bin" << b;
    io.out << "\n";
    for (long k = 0;; ++k) {
        const double t = from + static_cast<double>(k) * step;
        if (t > to + step * 1e-3) // the last step may land on B up to rounding
            break;
        music->setPosition(music->secondsToBytes(t));
        music->fill(stereo.data(), stereo.size());
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] = stereo[2 * i] + stereo[2 * i + 1];
        windowedMagnitudes(mono, window, work, magnitudes);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", t);
        io.out << text;
        for (int b = 0; b < bins; ++b) {
            std::snprintf(text, sizeof text, ",%.4g", static_cast<double>(magnitudes[static_cast<std::size_t>(b)]));
            io.out << text;
        }
        io.out << "\n";
    }
    return 0;
}

} // namespace zf::zfproj
