#pragma once
// Draws a line of text with a system font into a PixelImage: the family is matched through
// fontconfig, the glyphs are rasterised by FreeType straight into a coverage mask clipped to
// the image, and the colour is laid over the pixels with source-over.

#include <string>
#include <string_view>

#include "bitmap/pixel_image.h"

namespace zf {

enum TextStyleBits : int { TextBold = 1, TextItalic = 2, TextUnderline = 4, TextStrikeout = 8 };

struct TextRun {
    std::u32string_view chars;
    std::string_view family;
    int style = 0;           // TextStyleBits
    float emPoints = 0;      // em size in points, at 96 pixels per inch
    int renderingHint = 0;   // 0 and 1: single-bit glyphs; others antialiased (1 and 3 unhinted)
    float x = 0, y = 0;      // top-left of the first line, in pixels
    Rgba8 colour;
};

// Em sizes above this many pixels are past what the rasteriser can scale to; nothing is drawn.
inline constexpr double maxEmPixels = 65535.0;

// Makes the fonts in `folder` the only ones text is drawn with, instead of the system's
// through its fontconfig set-up: a release carries its fonts. Takes effect only when called
// before any text is drawn.
void useFontFolder(const std::string& folder);

// Draws the run over the image's pixels. Nothing is drawn for an empty run, an em size that
// rounds to no pixels or passes maxEmPixels, or when no font at all can be found. A family
// that fontconfig cannot match is replaced by its best match, with one warning on stderr the
// first time that family is asked for.
void drawText(PixelImage& image, const TextRun& run);

} // namespace zf
