#pragma once
// Laying one overlay image over a base image: where the overlay lands (centred, then shifted
// by an offset in pixels) and how each covered pixel combines the two, by a per-channel
// blend function and an alpha routine that decides what happens to colour and alpha.

#include <iterator>

#include "graph/operator.h"
#include "bitmap/pixel_image.h"
#include "bitmap/rgba8.h"
#include "math/vector.h"

namespace zf {

// Per-channel blend functions of base value x and overlay value y.
enum class BlendMode : int {
    Coverage,   // x and y weighted by the coverage values the alpha routine sets
    Multiply,   // (x * y) >> 8
    Screen,     // 255 - (((255 - y) * (255 - x)) >> 8)
    Overlay,    // multiply below 128, screen above, both doubled
    Dodge,      // x * 256 / (255 - y)
    Add,        // x + y
    Subtract,   // x - y
    And,        // x & y
    Or,         // x | y
    Xor,        // x ^ y
    Modulo,     // x mod y, x when y is 0
    Darken,     // min(x, y)
    Lighten,    // max(x, y)
    Difference, // |x - y|
    Threshold,  // greaterColor where x > y, otherColor elsewhere
};
inline constexpr int blendModeCount = 15;

// How colour and alpha of base A and overlay B combine.
enum class AlphaMode : int {
    Over,          // blended colour weighted by B's alpha; alpha as B over A
    BlendAlpha,    // A's colour; blended alpha
    BlendAll,      // every channel blended, alpha first
    MultiplyAlpha, // blended colour; alpha A.alpha * B.alpha >> 8
    OverBaseAlpha, // colour as Over; A's alpha
    OverlayAlpha,  // blended colour; B's alpha
    RedMask,       // A's colour; alpha A.alpha scaled by B's red
};
inline constexpr int alphaModeCount = 7;

// The words a project source may write for the two modes, in their numbers' order.
inline constexpr NamedValue mergeBlendModeNames[] = {
    {"coverage", 0}, {"multiply", 1}, {"screen", 2},  {"overlay", 3},  {"dodge", 4},
    {"add", 5},      {"subtract", 6}, {"and", 7},     {"or", 8},       {"xor", 9},
    {"modulo", 10},  {"darken", 11},  {"lighten", 12}, {"difference", 13}, {"threshold", 14},
};
static_assert(std::size(mergeBlendModeNames) == blendModeCount);
inline constexpr NamedValue mergeAlphaModeNames[] = {
    {"over", 0},          {"blendAlpha", 1},   {"blendAll", 2}, {"multiplyAlpha", 3},
    {"overBaseAlpha", 4}, {"overlayAlpha", 5}, {"redMask", 6},
};
static_assert(std::size(mergeAlphaModeNames) == alphaModeCount);

struct MergeModes {
    BlendMode blend = BlendMode::Coverage;
    AlphaMode alpha = AlphaMode::Over;
    // Combined channel values are clamped to 0..255 before their low 8 bits are stored.
    bool clamp = false;
    Rgba8 greaterColor; // Threshold's colour where the base value is greater
    Rgba8 otherColor;   // and elsewhere
};

// The rectangle an overlay covers: width x height pixels from (baseX, baseY) in the base and
// from (overlayX, overlayY) in the overlay. A width or height of 0 covers nothing.
struct OverlapRun {
    int width = 0, height = 0;
    int baseX = 0, baseY = 0;
    int overlayX = 0, overlayY = 0;
};

// The overlay centred on the base and shifted by `offset`. Its position is clamped so that
// its first column (row) lands no further right (down) than the base's last one; shifted
// left (up) by its whole extent or more it covers nothing. Images without pixels cover
// nothing.
OverlapRun findOverlap(Vector2i baseSize, Vector2i overlaySize, Vector2i offset);

// Combines the covered pixels of `base` and `overlay` into `dest`, which has base's size and
// may be base itself; pixels outside the covered run are left as they are. The modes must be
// within their enums.
void combineOverlay(PixelImage& dest, const PixelImage& base, const PixelImage& overlay,
                    const MergeModes& modes, Vector2i offset);

} // namespace zf
