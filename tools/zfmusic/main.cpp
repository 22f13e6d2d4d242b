// zfmusic: writes our own music as an MP3 file, and draws it.
//
//   zfmusic [-o zu_lamo.mp3] [--plot music.png] [--start S] [--seconds N]
//   zfmusic --version
//
// Exits 2 on a usage error and 1 when the file cannot be written.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "graph/printable_text.h"
#include "mp3_writer.h"
#include "music_plot.h"
#include "music_synth.h"
#include "zf_version.h"

namespace {

constexpr const char* usage = "usage: zfmusic [-o OUTPUT.mp3] [--plot PICTURE.png] [--start S] [--seconds N]\n"
                              "  Synthesises the track (all of it unless told; from S seconds on with --start) and\n"
                              "  writes it as MP3 (-o), and draws its waveform and spectrum with the sections\n"
                              "  marked (--plot). --version shows the version.\n";

// What the command line asks for. An empty path means that output is not wanted, and a start of 0
// means from the beginning.
struct Options {
    std::string output;
    std::string plot;
    double start = 0.0;
    double seconds = zfmusic::trackSeconds();
};

// Returns the exit status, so that main can report and leave in one statement.
int usageError(const std::string& message)
{
    std::cerr << "zfmusic: " << zf::printableText(message) << "\n" << usage;
    return 2;
}

// A number of seconds, whole text: positive and at most an hour.
bool parseSeconds(const std::string& text, double& seconds)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12s" leaves end at the "s" and is
    // refused. Empty text needs its own test, since end then points at the terminator as after a
    // good number. strtod also reads "nan", which would pass both comparisons, hence isfinite.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0.0 || value > 3600.0)
        return false;
    // Written only on success, so a refused text leaves the default as it was.
    seconds = value;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "zfmusic " ZF_VERSION "\n";
            return 0;
        }
        // Past this point an argument has to be an option with a value. As the last word, "--plot"
        // is told that it needs one, while "foo" is unknown.
        if (i + 1 >= argc)
            return usageError(arg == "-o" || arg == "--plot" || arg == "--start" || arg == "--seconds" ? arg + " needs a value"
                                                                                  : "unknown argument " + arg);
        // Taken as it stands, even with a leading dash: "-o --plot" names an output file "--plot".
        const std::string value = argv[++i];
        if (arg == "-o")
            options.output = value;
        else if (arg == "--plot")
            options.plot = value;
        else if (arg == "--start") {
            // An explicit 0 is refused here; leaving the option out gives the beginning.
            if (!parseSeconds(value, options.start))
                return usageError("--start takes a number above 0 and up to 3600, not '" + value + "'");
        } else if (arg == "--seconds") {
            if (!parseSeconds(value, options.seconds))
                return usageError("--seconds takes a number above 0 and up to 3600, not '" + value + "'");
        } else
            return usageError("unknown argument " + arg);
    }
    if (options.output.empty() && options.plot.empty())
        return usageError("nothing to write (-o, --plot)");

    try {
        // Synthesised once for both outputs, so the picture shows the samples that went into the
        // MP3.
        const std::vector<float> track = options.start > 0.0 ? zfmusic::synthesizeExcerpt(options.start, options.seconds)
                                                             : zfmusic::synthesize(options.seconds);
        if (!options.output.empty())
            zfmusic::writeMp3(options.output, track, 2, zfmusic::sampleRate);
        if (!options.plot.empty())
            zfmusic::plotMusic(track, options.plot);
    } catch (const std::exception& e) {
        // If the plot fails after the MP3 was written, the MP3 stays and the status is still 1.
        std::cerr << "zfmusic: " << zf::printableText(e.what()) << "\n";
        return 1;
    }
    return 0;
}
