#pragma once
// Reads one side of an image size stored in the blob (Canvas, CanvasSize, ExternalBitmapRAW).

#include <cstdint>
#include <string>

#include "graph/blob_reader.h"

namespace zf {

// Larger sides would be a gigabyte per image at least; no texture of the demo comes near.
inline constexpr int maxImageSide = 16384;

// A side of 0 is allowed (an empty image, which every pixel loop skips); negative sides and
// sides beyond maxImageSide are rejected at the field's offset.
inline int readImageSide(BlobReader& in, const char* what)
{
    const std::size_t at = in.position();
    const std::int32_t side = in.readInt32();
    if (side < 0 || side > maxImageSide)
        BlobReader::failAt(at, std::string("image ") + what + " " + std::to_string(side) +
                                   " is outside 0 to " + std::to_string(maxImageSide));
    return side;
}

} // namespace zf
