#pragma once
// Reads a project blob into a document, keeping every number exactly as stored, so that
// encoding the document gives the same bytes again. It checks only what it needs to walk the
// bytes and name what they refer to; whether the loader accepts the project is the loader's
// business. Problems are BlobErrors with the byte offset.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"

namespace zf {

struct DecodedBlob {
    doc::Document document;
    // Things the blob says in a way the document cannot keep, and how they are written
    // instead (a wrong length field, negative node counts).
    std::vector<std::string> warnings;
};

// Referenced nodes get generated labels; with `labelEveryNode`, all nodes do.
DecodedBlob decodeBlob(std::span<const std::uint8_t> blob, const OperatorCatalog& catalog = OperatorCatalog::standard(),
                       bool labelEveryNode = false);

} // namespace zf
