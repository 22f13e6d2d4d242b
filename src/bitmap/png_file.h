#pragma once
// PNG files of PixelImages: straight RGBA, 8 bits a channel, row 0 first, as people and image
// viewers expect. Used by the tools and by screenshots.

#include <stdexcept>
#include <string>

#include "bitmap/pixel_image.h"

namespace zf {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the image; an empty image has no PNG form. Throws PngError naming the file.
void writePng(const PixelImage& image, const std::string& path);

// Reads any PNG as RGBA 8 bits a channel. Throws PngError naming the file.
PixelImage readPng(const std::string& path);

} // namespace zf
