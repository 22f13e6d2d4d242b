/*
 * Gives the zfproj commands their common ground: reading option values and files, opening a
 * project and starting it with the graphics context and music it needs. A project goes from
 * openProject through inputsFor to startRun, which builds the DemoRun; runProject does this for
 * one node and runFrames for frames of a given size. Errors of the layers underneath are caught
 * where they arise and thrown again as ToolError, ProjectError or UsageError, which separates
 * failures of the tool, the project and the command line.
 */
#include "tool_support.h"

#include <filesystem>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bitmap/png_file.h"
#include "graph/type_ids.h"
#include "graph/blob_reader.h"
#include "playback/frame_size.h"
#include "playback/playback.h"
#include "files/whole_file.h"
#include "playback/sync_link.h"
#include "project/project_loader.h"
#include "project/text_format/blob_decoder.h"
#include "project/text_format/project_compiler.h"
#include "render/gl_debug.h"

namespace zf::zfproj {

std::string Arguments::value(const std::string& name) const
{
    auto it = options.find(name);
    // The last value wins when an option is given more than once; an absent option and one without
    // a value both give an empty string.
    return it == options.end() || it->second.empty() ? "" : it->second.back();
}

const std::vector<std::string>& Arguments::values(const std::string& name) const
{
    // Static, so that the reference returned for an absent option stays valid.
    static const std::vector<std::string> none;
    auto it = options.find(name);
    return it == options.end() ? none : it->second;
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ToolError("cannot read " + path + ": " + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw ToolError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    try {
        writeWholeFile(path, bytes);
    } catch (const FileWriteError& e) {
        throw ToolError(std::string("cannot write ") + e.what());
    }
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool hasExtension(const std::string& path, const std::string& extension)
{
    // The path must be longer than the extension, so a bare ".png" does not count; this also keeps
    // the subtraction from wrapping.
    return path.size() > extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

OpenedProject openProject(const std::string& path)
{
    OpenedProject project;
    project.path = path;
    ProjectFile file;
    try {
        file = readProjectFile(path);
    } catch (const ProjectFileError& e) {
        throw ProjectError(e.what());
    }
    project.blob = std::move(file.blob);
    // A file with source already carries its document, along with the source map, tracks and
    // warnings, so nothing is decoded. The parts are moved out of file, which is not used again.
    if (file.source) {
        project.document = std::move(file.source->document);
        project.sourceMap = std::move(file.source->sourceMap);
        project.tracks = std::move(file.source->tracks);
        project.trackWarnings = std::move(file.source->warnings);
        return project;
    }
    // Only a blob: it is checked for loading, then its document is decoded from it. The tracks
    // stay as they started, since a blob fills in none here.
    try {
        checkLoads(project.blob);
        project.document = decodeBlob(project.blob, OperatorCatalog::standard(), true).document;
    } catch (const BlobError& e) {
        throw ProjectError(path + ": " + e.what());
    }
    return project;
}

int findNode(const OpenedProject& project, const std::string& name)
{
    const int index = doc::findItem(project.document.graph, name);
    // Index 0 means not found and is no item, which is why the message gives the table's size less
    // one: a table of 6 offers #1 to #5.
    if (index == 0) {
        const std::size_t items = doc::itemTable(project.document.graph).size() - 1;
        throw ToolError(project.path + ": no node is called '" + name + "' (give a label or #N with N from 1 to " +
                        std::to_string(items) + ")");
    }
    return index;
}

namespace {

bool anyUsesGl(const std::vector<doc::Node>& nodes)
{
    // Children are searched too, so one drawing node at any depth is enough.
    for (const doc::Node& node : nodes) {
        if (drawsWithGl(familyOf(node.typeId)) || anyUsesGl(node.children))
            return true;
    }
    return false;
}

} // namespace

bool usesGl(const doc::Document& document)
{
    return anyUsesGl(document.graph.roots) || (document.loadingScreen && anyUsesGl(document.loadingScreen->roots));
}

std::unique_ptr<HiddenGlContext> openGlContext()
{
    try {
        return std::make_unique<HiddenGlContext>();
    } catch (const GlContextError& e) {
        throw ToolError(e.what());
    }
}

std::unique_ptr<AudioStream> openMusic(const Arguments& args, Io& io)
{
    const std::string path = musicPath(args.value("--music"));
    // Without --music a missing default file is only a notice and gives no stream. A file named by
    // the option skips this test, so failing to open it is a ToolError.
    if (!args.has("--music") && !std::filesystem::exists(path)) {
        io.err << "zfproj: no music (" << defaultMusicName << " not found; give --music FILE): the spectrum stays silent\n";
        return nullptr;
    }
    try {
        return AudioStream::open(path, AudioStream::Clock::Virtual);
    } catch (const AudioError& e) {
        throw ToolError(e.what());
    }
}

namespace {

// gl is null when runProject finds no node that draws with GL; args may be null too, and then no
// sync is tried.
RunningProject startRun(RunInputs inputs, std::unique_ptr<HiddenGlContext> gl, const DemoSettings& settings,
                        const Arguments* args)
{
    RunningProject running;
    running.gl = std::move(gl);
    try {
        running.run = std::make_unique<DemoRun>(std::move(inputs), settings);
    } catch (const RunError& e) {
        throw ProjectError(e.what());
    }
    running.project = &running.run->project();
    if (args && args->has("--sync")) {
        // The editor's keys for every track, fetched once, as the program's --sync does.
        try {
            SyncLink link(*running.run, parseSyncAddress(args->value("--sync")));
            link.fetchOnce();
        } catch (const SyncError& e) {
            throw ToolError(e.what());
        }
    }
    return running;
}

RunInputs inputsFor(OpenedProject opened, const Arguments* musicArgs, Io* io)
{
    RunInputs inputs;
    inputs.project.path = opened.path;
    inputs.project.blob = std::move(opened.blob);
    // Without tracks the document and source map are dropped, and the inputs carry the blob alone.
    if (!opened.tracks.tracks.empty()) {
        // What a sync editor's link needs of the source: its tracks and where they drive.
        CompiledProject& source = inputs.project.source.emplace();
        source.document = std::move(opened.document);
        source.sourceMap = std::move(opened.sourceMap);
        source.tracks = std::move(opened.tracks);
    }
    if (musicArgs && io) {
        inputs.music = openMusic(*musicArgs, *io);
        inputs.musicPath = musicPath(musicArgs->value("--music"));
    }
    return inputs;
}

} // namespace

RunningProject runProject(const std::string& path, const std::string& nodeName, const Arguments* musicArgs, Io* io)
{
    OpenedProject opened = openProject(path);
    // The lookup and the GL question both need opened, which is moved away in the call to startRun
    // below.
    const int index = findNode(opened, nodeName);
    std::unique_ptr<HiddenGlContext> gl = usesGl(opened.document) ? openGlContext() : nullptr;
    RunningProject running =
        startRun(inputsFor(std::move(opened), musicArgs, io), std::move(gl), DemoSettings{}, musicArgs);
    // The index found in the document also picks the node in the running project, so both must
    // number their items alike.
    running.node = running.project->items.at(index);
    return running;
}

RunningProject runFrames(const std::string& path, Vector2i size, const Arguments& args, Io& io)
{
    RunInputs inputs = inputsFor(openProject(path), &args, &io);
    setGlDebug(args.has("--gl-debug"));
    // Opened whatever the graph holds, unlike in runProject, and only after the debug choice is
    // set.
    std::unique_ptr<HiddenGlContext> gl = openGlContext();
    DemoSettings settings;
    settings.width = size.x;
    // Without --aspect the pixels count as square: 1280 by 720 gives about 1.778.
    settings.height = size.y;
    settings.aspectRatio = args.has("--aspect") ? parseAspect(args.value("--aspect"))
                                                : static_cast<float>(size.x) / static_cast<float>(size.y);
    return startRun(std::move(inputs), std::move(gl), settings, &args);
}

void reportGlDebug(const Arguments& args, Io& io)
{
    if (args.has("--gl-debug"))
        io.err << glDebugSummary() << "\n";
}

float parseAspect(const std::string& text)
{
    const std::size_t colon = text.find(':');
    const float ratio = colon == std::string::npos
                            ? parseNumber("--aspect", text)
                            : parseNumber("--aspect", text.substr(0, colon)) / parseNumber("--aspect", text.substr(colon + 1));
    // Written as a negation so that NaN fails too: 0:0 gives NaN and 4:0 infinity, and both are
    // refused.
    if (!(ratio > 0) || !std::isfinite(ratio))
        throw UsageError("--aspect takes W:H or a ratio above 0, not '" + text + "'");
    return ratio;
}

namespace {

template <class Number>
Number parseFinite(const std::string& option, const std::string& text)
{
    Number x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // The whole text must be used up, so "1.5x" is refused; from_chars also accepts "inf" and
    // "nan", which isfinite turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x))
        throw UsageError(option + " takes a number, not '" + text + "'");
    return x;
}

} // namespace

float parseNumber(const std::string& option, const std::string& text) { return parseFinite<float>(option, text); }

double parseSeconds(const std::string& option, const std::string& text) { return parseFinite<double>(option, text); }

int parseInteger(const std::string& option, const std::string& text)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // "12.5" stops at the point and is refused; a number too large for int comes back as an error
    // in ec.
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError(option + " takes a whole number, not '" + text + "'");
    return n;
}

RunningProject runProjectAtTime(const Arguments& args)
{
    // Both positional arguments, project and node, must be there already; their number is not
    // checked here.
    RunningProject running = runProject(args.positional[0], args.positional[1]);
    if (args.has("--time"))
        running.run->setTimeAt(parseSeconds("--time", args.value("--time")));
    return running;
}

std::vector<std::string> formatWarnings(const std::string& path, Diagnostics warnings, const SourceMap& map)
{
    // warnings is this function's own copy, so placing and rewording the entries leaves the
    // caller's untouched.
    map.locate(warnings);
    std::vector<std::string> lines;
    for (Diagnostic& w : warnings) {
        w.message = "warning: " + w.message;
        lines.push_back(formatDiagnostic(path, w));
    }
    return lines;
}

void writePngFile(const PixelImage& image, const std::string& path)
{
    try {
        writePng(image, path);
    } catch (const PngError& e) {
        throw ToolError(e.what());
    }
}

Vector2i sizeOption(const Arguments& args, Vector2i fallback)
{
    if (!args.has("--size"))
        return fallback;
    try {
        return parseFrameSize("--size", args.value("--size"));
    } catch (const FrameSizeError& e) {
        throw UsageError(e.what());
    }
}

} // namespace zf::zfproj
