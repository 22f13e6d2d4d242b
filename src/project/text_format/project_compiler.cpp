#include "project/text_format/project_compiler.h"

#include <algorithm>
#include <cctype>

#include "graph/blob_reader.h"
#include "project/project_loader.h"
#include "project/text_format/source_parser.h"
#include "project/text_format/tempo_map.h"

namespace zf {

namespace {

// A blob without a loading screen that is exactly this long starts with the loading screen's
// marker, and the loader would take it for one.
Diagnostics ambiguousLength(const doc::Document& document, const EncodedBlob& encoded)
{
    if (document.loadingScreen || encoded.bytes.size() != static_cast<std::size_t>(loadingScreenMagic))
        return {};
    return {{document.settingsPos, "the blob would be exactly " + std::to_string(loadingScreenMagic) +
                                       " bytes long, which the loader reads as the loading-screen marker; "
                                       "add an 'extra' setting binding to change the length"}};
}

// The loader names nodes by item number, counted in the section the problem is in (the
// loading screen numbers its own); a source has labels, so its messages use them: "item 3
// (Canvas)" becomes "'pic' (Canvas)" when item 3 of that section is labelled pic.
std::string withLabels(const std::string& message, const doc::Document& document, SourcePos where)
{
    const bool inLoadingScreen =
        document.loadingScreen && where.line >= document.loadingScreen->pos.line && where.line < document.graph.pos.line;
    const std::vector<const doc::Node*> items =
        doc::itemTable(inLoadingScreen ? *document.loadingScreen : document.graph);
    std::string out;
    std::size_t at = 0;
    const std::string word = "item ";
    for (std::size_t found; (found = message.find(word, at)) != std::string::npos;) {
        std::size_t end = found + word.size();
        while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
            ++end;
        out += message.substr(at, found - at);
        const std::string digits = message.substr(found + word.size(), end - found - word.size());
        const std::size_t index = digits.empty() || digits.size() > 9 ? 0 : std::stoul(digits);
        if (index > 0 && index < items.size() && !items[index]->label.empty())
            out += "'" + items[index]->label + "'";
        else
            out += message.substr(found, end - found);
        at = end;
    }
    return out + message.substr(at);
}

} // namespace

std::vector<std::string> checkLoads(std::span<const std::uint8_t> blob)
{
    // The project is loaded into a context of its own, which touches no other project.
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject(false);
    return loader.project().warnings;
}

bool looksLikeBlob(std::span<const std::uint8_t> bytes)
{
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
        return true;
    // Too short to hold a zero byte, but not text either: a cut-off blob.
    const auto control = [](std::uint8_t b) { return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F; };
    return bytes.size() < 4 && std::any_of(bytes.begin(), bytes.end(), control);
}

CompiledProject compileProject(std::string_view source, const std::string& fileName, const SourceReader& read)
{
    CompiledProject compiled;
    ExpandedSource expanded = expandIncludes(source, fileName, read);
    compiled.sourceMap = std::move(expanded.map);
    try {
        compiled.document = parseSource(expanded.text, fileName);
    } catch (const CompileError& e) {
        Diagnostics problems = e.diagnostics();
        compiled.sourceMap.locate(problems);
        throw CompileError(fileName, std::move(problems));
    }
    Diagnostics trackProblems;
    compiled.tracks = sync::bakeProjectTracks(compiled.document, fileName, builtinTempoMap(), read, compiled.warnings,
                                              trackProblems);
    if (!trackProblems.empty()) {
        compiled.sourceMap.locate(trackProblems);
        throw CompileError(fileName, std::move(trackProblems));
    }
    EncodedBlob encoded = encodeDocument(compiled.document);
    Diagnostics problems = ambiguousLength(compiled.document, encoded);
    if (problems.empty()) {
        try {
            checkLoads(encoded.bytes);
        } catch (const BlobError& e) {
            const SourcePos at = encoded.sourceOf(e.offset());
            problems.push_back({at, withLabels(e.message(), compiled.document, at)});
        }
    }
    compiled.sourceMap.locate(problems);
    if (!problems.empty())
        throw CompileError(fileName, std::move(problems));
    compiled.blob = std::move(encoded.bytes);
    return compiled;
}

} // namespace zf
