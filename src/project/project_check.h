#pragma once
// Every problem of a project source that can be found without running it: what the compiler
// rejects, and the warnings about what will never show (project_warnings.h), sync tracks
// without a saved file and scenes that cannot be seen. `zfproj check` prints these, and the
// language server shows them in the editor, so both say the same.

#include <optional>
#include <string>
#include <string_view>

#include "project/text_format/project_compiler.h"
#include "project/text_format/project_document.h"
#include "project/text_format/source_error.h"

namespace zf {

struct SourceCheck {
    Diagnostics errors;   // what the compiler rejects; empty when it compiled
    Diagnostics warnings; // only when it compiled
    std::optional<CompiledProject> compiled;
};

// Both lists are in their own files' lines and columns (SourceMap::locate done). Included
// files are read through `read`.
SourceCheck checkSource(std::string_view source, const std::string& fileName,
                        const SourceReader& read = fileSystemReader());

// Warnings about the scenes of a project that loads, each at its node's place in `document`
// (positions as the document has them) and naming the node by its label (or item number)
// and class.
Diagnostics sceneWarnings(std::span<const std::uint8_t> blob, const doc::Document& document);

} // namespace zf
