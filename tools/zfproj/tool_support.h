#pragma once
// What every zfproj verb shares: its streams, its arguments, reading and writing files, and
// opening a project given as a source or as a blob.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio_stream.h"
#include "playback/demo_run.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "project/text_format/project_document.h"
#include "project/text_format/source_error.h"
#include "render/hidden_gl_context.h"

namespace zf::zfproj {

// A failure to report as "zfproj: message" with exit status 1.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A problem in a project file; the message starts with the file's name and the line or byte
// offset, one problem per line. Reported as it is, exit status 1.
struct ProjectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A wrong command line: reported with a hint to --help, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Io {
    std::ostream& out;
    std::ostream& err;
};

// "PATH:LINE:COL: warning: message" (without a place for blobs: "PATH: warning: ...").
std::vector<std::string> formatWarnings(const std::string& path, Diagnostics warnings, const SourceMap& map);

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options; // by name, every value in order

    bool has(const std::string& name) const { return options.count(name) != 0; }
    // The last value given for the option, or "" when it is absent.
    std::string value(const std::string& name) const;
    const std::vector<std::string>& values(const std::string& name) const;
};

std::vector<std::uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
void writeFile(const std::string& path, const std::string& text);


// Whether an output path ends in `extension` (".png") after a name of at least one character.
bool hasExtension(const std::string& path, const std::string& extension);

// A project read from a source or a blob, known to load.
struct OpenedProject {
    std::string path;
    std::vector<std::uint8_t> blob;
    // Item indices as the blob numbers them; labels are a source's own, or generated for
    // every node of a blob (as the decompiler would write them).
    doc::Document document;
    SourceMap sourceMap; // a source's positions -> the files they came from (includes)
    sync::ProjectTracks tracks; // a source's sync tracks
    Diagnostics trackWarnings;  // its tracks without a saved file
};

// Compiles a source or reads a blob, and makes sure the loader takes it. Problems in the file
// become ProjectErrors.
OpenedProject openProject(const std::string& path);

// The item index of the graph's node named by a label or by "#N".
int findNode(const OpenedProject& project, const std::string& name);

// A project loaded and precalculated (at time 0) as the program does it, and one of its
// nodes: what the verbs that look at a node's result (eval ...) start from.
struct RunningProject {
    std::unique_ptr<HiddenGlContext> gl; // made first, gone last: GPU operators need it throughout
    std::unique_ptr<DemoRun> run;        // the project playing, as the program plays it
    Project* project = nullptr;
    Operator* node = nullptr;
};

// The music named by --music, else the program's own when it can be found; without one the
// spectrum stays silent, which is said on stderr.
std::unique_ptr<AudioStream> openMusic(const Arguments& args, Io& io);

// A run of the project at `path` (with the music when `io` is given), and its node `nodeName`.
RunningProject runProject(const std::string& path, const std::string& nodeName, const Arguments* musicArgs = nullptr,
                          Io* io = nullptr);
// A run drawing frames of `size` off-screen, for the verbs that show frames.
// --aspect W:H or a ratio; a UsageError otherwise.
float parseAspect(const std::string& text);
// With --gl-debug, GL debugging is on for its context (report with reportGlDebug at the end).
RunningProject runFrames(const std::string& path, Vector2i size, const Arguments& args, Io& io);
// With --gl-debug: how many errors and warnings the driver reported, on stderr.
void reportGlDebug(const Arguments& args, Io& io);

// Whether the project holds operators that draw with OpenGL (render and scene operators):
// those need a context even to precalculate.
bool usesGl(const doc::Document& document);
// A hidden OpenGL context, or a ToolError saying why there is none.
std::unique_ptr<HiddenGlContext> openGlContext();

// --size WxH, or `fallback` without it; a bad size is a UsageError.
Vector2i sizeOption(const Arguments& args, Vector2i fallback);

// Writes the image as PNG; a file that cannot be written is a ToolError.
void writePngFile(const PixelImage& image, const std::string& path);

// The finite number an option was given (negative numbers allowed), or a UsageError.
float parseNumber(const std::string& option, const std::string& text);
// A music time as written: read as a double, since 15.36 as a float is the millisecond before.
double parseSeconds(const std::string& option, const std::string& text);
int parseInteger(const std::string& option, const std::string& text);

// For the verbs that show one node's result: loads and precalculates the project (time 0),
// then, when --time T is given, sets time T. The caller executes the node.
RunningProject runProjectAtTime(const Arguments& args);

} // namespace zf::zfproj
