#pragma once
// Project source -> project blob.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/sync/project_tracks.h"
#include "project/text_format/blob_encoder.h"
#include "project/text_format/project_document.h"
#include "project/text_format/source_includes.h"

namespace zf {

struct CompiledProject {
    std::vector<std::uint8_t> blob;
    doc::Document document; // as parsed, with item indices; positions in the expanded text
    SourceMap sourceMap;    // those positions -> the files they came from
    sync::ProjectTracks tracks; // the sync tracks it names, as their saved files hold them
    Diagnostics warnings;       // sync tracks without a saved file (positions as the document's)
};

// Parses the source, writes the blob and loads it (without precalculating) so that whatever
// the loader or an operator class rejects is reported on the source line it came from.
// Throws a CompileError listing every problem found; `fileName` prefixes each message (or the
// included file's name, for a problem there). Included files are read through `read`.
CompiledProject compileProject(std::string_view source, const std::string& fileName,
                               const SourceReader& read = fileSystemReader());

// Blobs always hold zero bytes (in their counts and type ids); sources never do. A file too
// short for a zero byte is taken for a blob when it is not text.
bool looksLikeBlob(std::span<const std::uint8_t> bytes);

// Loads a blob as the program would, but without precalculating it, and answers the loader's
// warnings; throws the loader's BlobError. The demo context's timeline is left as it was.
std::vector<std::string> checkLoads(std::span<const std::uint8_t> blob);

} // namespace zf
