/*
 * Lays an overlay over a base in two stages: find the rectangle where they meet, then combine it
 * row by row. The rectangle comes from solving each axis on its own. Each row then passes through
 * two switches, first on the blend function and then on the alpha routine, which end in a loop
 * compiled for that pair, so no mode is tested per pixel.
 */
#include "bitmap/merge_combine.h"

#include <algorithm>
#include <cstdint>

#include "bitmap/merge_alpha_routines.h"
#include "bitmap/merge_blend_functions.h"
#include "bitmap/parallel.h"

namespace zf {

namespace {

// The covered stretch of one axis: length pixels, counted from baseStart in the base and
// overlayStart in the overlay.
struct AxisRun {
    int length, baseStart, overlayStart;
};

// One axis of findOverlap. The position is summed in 64 bits so that any offset a parameter
// can hold stays exact until the clamp brings it back into the image.
AxisRun overlapAxis(int baseExtent, int overlayExtent, int offset)
{
    // Positive extents also keep the clamp's lower bound below its upper one, which std::clamp
    // requires.
    if (baseExtent <= 0 || overlayExtent <= 0)
        return {0, 0, 0};
    const std::int64_t centred = (std::int64_t(baseExtent) - overlayExtent) / 2 + offset;
    const int pos = static_cast<int>(std::clamp<std::int64_t>(centred, -overlayExtent, baseExtent - 1));
    // The overlay begins before the base, so its first -pos pixels are skipped. Base 100, overlay
    // 40 and offset -40 give pos -10: 30 pixels from overlay pixel 10. An overlay larger than the
    // base can stick out on both sides, hence the min.
    if (pos < 0)
        return {std::min(pos + overlayExtent, baseExtent), 0, -pos};
    // Cut off at the base's far edge: base 100, overlay 40 and offset 50 give pos 80 and length
    // 20. An offset of 1000 is clamped to pos 99 and still covers one pixel.
    const int length = pos > baseExtent - overlayExtent ? baseExtent - pos : overlayExtent;
    return {length, pos, 0};
}

template <class Blend>
void alphaRoutineRow(AlphaMode mode, MergeRow row, Blend blend, bool clamp)
{
    // There is no default, so a mode without a case would leave the row unchanged.
    switch (mode) {
    case AlphaMode::Over: overRow<false>(row, blend, clamp); break;
    case AlphaMode::BlendAlpha: blendAlphaRow(row, blend, clamp); break;
    case AlphaMode::BlendAll: blendAllRow(row, blend, clamp); break;
    case AlphaMode::MultiplyAlpha: blendColourRow<false>(row, blend, clamp); break;
    case AlphaMode::OverBaseAlpha: overRow<true>(row, blend, clamp); break;
    case AlphaMode::OverlayAlpha: blendColourRow<true>(row, blend, clamp); break;
    case AlphaMode::RedMask: redMaskRow(row); break;
    }
}

// One row of the run through the selected pair; every pair is its own compiled loop.
void combineRow(MergeRow row, const MergeModes& m)
{
    const bool c = m.clamp;
    switch (m.blend) {
    // The function object is fresh for each row and passed by value. BlendCoverage rewrites its k
    // for each pixel, so sharing one between threads would mix their weights.
    case BlendMode::Coverage: alphaRoutineRow(m.alpha, row, BlendCoverage{}, c); break;
    case BlendMode::Multiply: alphaRoutineRow(m.alpha, row, BlendMultiply{}, c); break;
    case BlendMode::Screen: alphaRoutineRow(m.alpha, row, BlendScreen{}, c); break;
    case BlendMode::Overlay: alphaRoutineRow(m.alpha, row, BlendOverlay{}, c); break;
    case BlendMode::Dodge: alphaRoutineRow(m.alpha, row, BlendDodge{}, c); break;
    case BlendMode::Add: alphaRoutineRow(m.alpha, row, BlendAdd{}, c); break;
    case BlendMode::Subtract: alphaRoutineRow(m.alpha, row, BlendSubtract{}, c); break;
    case BlendMode::And: alphaRoutineRow(m.alpha, row, BlendAnd{}, c); break;
    case BlendMode::Or: alphaRoutineRow(m.alpha, row, BlendOr{}, c); break;
    case BlendMode::Xor: alphaRoutineRow(m.alpha, row, BlendXor{}, c); break;
    case BlendMode::Modulo: alphaRoutineRow(m.alpha, row, BlendModulo{}, c); break;
    case BlendMode::Darken: alphaRoutineRow(m.alpha, row, BlendDarken{}, c); break;
    case BlendMode::Lighten: alphaRoutineRow(m.alpha, row, BlendLighten{}, c); break;
    case BlendMode::Difference: alphaRoutineRow(m.alpha, row, BlendDifference{}, c); break;
    case BlendMode::Threshold: {
        // The one function that needs values from the settings, its two colours.
        BlendThreshold threshold;
        threshold.greater = m.greaterColor;
        threshold.other = m.otherColor;
        alphaRoutineRow(m.alpha, row, threshold, c);
        break;
    }
    }
}

} // namespace

OverlapRun findOverlap(Vector2i baseSize, Vector2i overlaySize, Vector2i offset)
{
    const AxisRun x = overlapAxis(baseSize.x, overlaySize.x, offset.x);
    const AxisRun y = overlapAxis(baseSize.y, overlaySize.y, offset.y);
    // One empty axis empties the whole rectangle, so the other axis's length is dropped too.
    if (x.length <= 0 || y.length <= 0)
        return {};
    return {x.length, y.length, x.baseStart, y.baseStart, x.overlayStart, y.overlayStart};
}

void combineOverlay(PixelImage& dest, const PixelImage& base, const PixelImage& overlay,
                    const MergeModes& modes, Vector2i offset)
{
    const OverlapRun run = findOverlap(base.size(), overlay.size(), offset);
    // No coverage value outlives its pixel, so the rows are independent of each other.
    parallelRows(run.width, run.height, [&](int firstRow, int lastRow) {
        for (int j = firstRow; j < lastRow; ++j) {
            // dest and base use the same position, which lets dest be the base itself: each pixel
            // is written only where it was just read. The overlay has its own start.
            const MergeRow row{dest.row(run.baseY + j) + run.baseX, base.row(run.baseY + j) + run.baseX,
                               overlay.row(run.overlayY + j) + run.overlayX, run.width};
            combineRow(row, modes);
        }
    });
}

} // namespace zf
