#pragma once
// Project blob -> project source.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/text_format/class_layouts.h"

namespace zf {

struct DecompiledProject {
    std::string text;
    // What the blob says that the source says differently (see DecodedBlob).
    std::vector<std::string> warnings;
};

// Compiling the text gives the blob back byte for byte, warnings aside. Throws a BlobError
// with the byte offset when the blob cannot be read.
DecompiledProject decompileProject(std::span<const std::uint8_t> blob,
                                   const OperatorCatalog& catalog = OperatorCatalog::standard());

} // namespace zf
