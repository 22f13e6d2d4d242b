/*
 * Turns a blob into source text by decoding it to a document and printing that, passing the
 * decoder's warnings along.
 */
#include "project/text_format/project_decompiler.h"

#include "project/text_format/blob_decoder.h"
#include "project/text_format/source_printer.h"

namespace zf {

DecompiledProject decompileProject(std::span<const std::uint8_t> blob, const OperatorCatalog& catalog)
{
    DecodedBlob decoded = decodeBlob(blob, catalog);
    return {printSource(decoded.document, catalog), std::move(decoded.warnings)};
}

} // namespace zf
