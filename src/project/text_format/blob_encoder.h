#pragma once
// Writes a document as a project blob. Every reference must carry its item index (see
// resolveLabels). Alongside the bytes it keeps a map from byte offsets back to the source
// lines they came from, so that a problem the loader finds at some offset can be shown on
// the line that caused it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"

namespace zf {

struct EncodedBlob {
    struct Mark {
        std::size_t offset; // the first byte written for...
        SourcePos pos;      // ...this place in the source
    };
    std::vector<std::uint8_t> bytes;
    std::vector<Mark> marks; // in increasing offset order

    // The source place of the element that the byte at `offset` belongs to.
    SourcePos sourceOf(std::size_t offset) const;
};

// Throws std::logic_error when the document does not fit the class layouts (a document that
// the parser or the decoder built always does).
EncodedBlob encodeDocument(const doc::Document& document, const OperatorCatalog& catalog = OperatorCatalog::standard());

} // namespace zf
