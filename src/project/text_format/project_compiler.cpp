#include "project/text_format/project_compiler.h"

#include <algorithm>

#include "graph/blob_reader.h"
#include "project/project_loader.h"
#include "project/text_format/source_parser.h"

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
    return std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
}

CompiledProject compileProject(std::string_view source, const std::string& fileName)
{
    CompiledProject compiled;
    compiled.document = parseSource(source, fileName);
    EncodedBlob encoded = encodeDocument(compiled.document);
    Diagnostics problems = ambiguousLength(compiled.document, encoded);
    if (problems.empty()) {
        try {
            checkLoads(encoded.bytes);
        } catch (const BlobError& e) {
            problems.push_back({encoded.sourceOf(e.offset()), e.message()});
        }
    }
    if (!problems.empty())
        throw CompileError(fileName, std::move(problems));
    compiled.blob = std::move(encoded.bytes);
    return compiled;
}

} // namespace zf
