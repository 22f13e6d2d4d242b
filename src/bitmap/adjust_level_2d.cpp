/*
 * Remaps each colour channel of a bitmap on its own through a 256-entry table, so the work per
 * pixel is four lookups. A dirty operator gathers its five colour parameters into a plain settings
 * struct and passes it on with its source. The free function adjustLevels uses no operator state:
 * it builds the four tables first, then fills the output rows from them.
 */
#include "bitmap/adjust_level_2d.h"

#include <array>

#include "bitmap/curve_tables.h"
#include "bitmap/parallel.h"
#include "math/scalar.h"

namespace zf {

AdjustLevel2D::AdjustLevel2D(int width, int height)
    : BitmapOperator(width, height),
      inputLow_(addParameter<ColorOperator>("inputLow", "per channel: what becomes 0")),
      inputHigh_(addParameter<ColorOperator>("inputHigh", "per channel: what becomes 255", {255, 255, 255, 255})),
      gamma_(addParameter<ColorOperator>("gamma", "per channel curve, 128 straight", {128, 128, 128, 128})),
      outputLow_(addParameter<ColorOperator>("outputLow", "per channel: the lowest output")),
      outputHigh_(addParameter<ColorOperator>("outputHigh", "per channel: the highest output", {255, 255, 255, 255}))
{
}

AdjustLevelSettings AdjustLevel2D::readSettings()
{
    AdjustLevelSettings s;
    // The curve's exponents first, then the four ends, as the levels are built.
    s.gamma = Rgba8::fromArray(gamma_->getColor());
    s.inputLow = Rgba8::fromArray(inputLow_->getColor());
    s.inputHigh = Rgba8::fromArray(inputHigh_->getColor());
    s.outputLow = Rgba8::fromArray(outputLow_->getColor());
    s.outputHigh = Rgba8::fromArray(outputHigh_->getColor());
    return s;
}

void AdjustLevel2D::execute()
{
    if (!isDirty())
        return;
    // Without a source the dirty flag stays set, so a later call tries again.
    const BitmapOperator* source = filterSource();
    if (!source)
        return;
    adjustLevels(source->getImage(), readSettings(), image_);
    clearDirty();
}

namespace {

using LevelTable = std::array<std::uint8_t, 256>;

// The result depends on the channel value alone, so each channel maps through 256 entries.
LevelTable levelTable(const CurveTable& curve, int inLow, int inHigh, int outLow, int outHigh)
{
    // An empty input range counts as 1, so nothing divides by zero.
    const int range = inHigh - inLow != 0 ? inHigh - inLow : 1;
    LevelTable table;
    for (int s = 0; s < 256; ++s) {
        // With inLow 64 and inHigh 192, s = 128 gives 64 * 256 / 128 = 128, and s = 192 gives 256,
        // clamped to 255. Swapped ends make range negative and invert the channel; equal ends make
        // a hard step, 0 up to inLow and 255 above it.
        const int t = clampInt(((s - inLow) * 256) / range, 0, 255);
        table[s] = static_cast<std::uint8_t>(clampToByte(outLow + ((outHigh - outLow) * curve[t]) / 256));
    }
    return table;
}

} // namespace

void adjustLevels(const PixelImage& source, const AdjustLevelSettings& settings, PixelImage& out)
{
    const CurveTables curves = buildCurveTables(settings.gamma);
    std::array<LevelTable, 4> tables;
    for (int c = 0; c < 4; ++c)
        tables[c] = levelTable(curves[c], settings.inputLow[c], settings.inputHigh[c], settings.outputLow[c],
                               settings.outputHigh[c]);
    const int width = source.width();
    // The tables are complete before the rows are split up and are only read from here on, so row
    // ranges share them without locking.
    parallelRows(width, source.height(), [&](int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            const Rgba8* in = source.row(y);
            Rgba8* target = out.row(y);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    target[x][c] = tables[c][in[x][c]];
        }
    });
}

} // namespace zf
