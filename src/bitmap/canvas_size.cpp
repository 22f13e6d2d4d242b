#include "bitmap/canvas_size.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bitmap/image_size_field.h"

namespace zf {

namespace {

// Where the copied block starts in the result and in the source along one axis, for a source
// extent s and a result extent d.
struct AxisPlacement {
    int resultOffset;
    int sourceOffset;
};

// Alignments other than 0 and 1 place like 2, as they do when tiling.
AxisPlacement placeAxis(int align, int s, int d)
{
    if (s < d) {
        if (align == 0)
            return {d - s, 0}; // flush with the right or bottom edge
        if (align == 1)
            return {(d - s) / 2, 0};
        return {0, 0};
    }
    if (align == 0)
        return {0, 0}; // keep the left or top part
    if (align == 1)
        return {0, (s - d) / 2};
    return {0, s - d};
}

int tileOffset(int align, int s, int d)
{
    if (align == 0)
        return 0;
    if (align == 1)
        return s / 2;
    return d % s;
}

// A stretch of result columns that reads consecutive source columns.
struct ColumnRun {
    int x, sourceX, length;
};

// The wrap is a bit mask, as stored projects expect: exact tiling for power-of-two sources,
// reads that stay inside the source for the others. Columns map the same way in every row,
// so each row is copied as the runs of consecutive source columns.
void tile(const CanvasLayout& layout, const PixelImage& source, PixelImage& out)
{
    const int srcW = source.width(), srcH = source.height();
    const int offX = tileOffset(layout.alignX, srcW, out.width());
    const int offY = tileOffset(layout.alignY, srcH, out.height());
    std::vector<ColumnRun> runs;
    for (int x = 0; x < out.width(); ++x) {
        const int sourceX = (x + offX) & (srcW - 1);
        if (!runs.empty() && runs.back().sourceX + runs.back().length == sourceX)
            ++runs.back().length;
        else
            runs.push_back({x, sourceX, 1});
    }
    for (int y = 0; y < out.height(); ++y) {
        const Rgba8* from = source.row((y + offY) & (srcH - 1));
        Rgba8* to = out.row(y);
        for (const ColumnRun& run : runs)
            std::memcpy(to + run.x, from + run.sourceX, sizeof(Rgba8) * static_cast<std::size_t>(run.length));
    }
}

void cropOrPad(const CanvasLayout& layout, const PixelImage& source, PixelImage& out)
{
    const int w = out.width();
    const AxisPlacement px = placeAxis(layout.alignX, source.width(), w);
    const AxisPlacement py = placeAxis(layout.alignY, source.height(), out.height());
    const int blockW = std::min(source.width(), w);
    const int blockH = std::min(source.height(), out.height());
    // Rows are copied whole from a row of fill colour, which is much faster than storing the
    // fill pixel by pixel; the block of the source is copied over it.
    const std::vector<Rgba8> fillRow(static_cast<std::size_t>(w), layout.fill);
    const std::size_t rowBytes = sizeof(Rgba8) * static_cast<std::size_t>(w);
    for (int y = 0; y < out.height(); ++y) {
        Rgba8* to = out.row(y);
        if (w > 0)
            std::memcpy(to, fillRow.data(), rowBytes);
        if (y < py.resultOffset || y >= py.resultOffset + blockH || blockW == 0)
            continue;
        const Rgba8* from = source.row(y - py.resultOffset + py.sourceOffset) + px.sourceOffset;
        std::memcpy(to + px.resultOffset, from, sizeof(Rgba8) * static_cast<std::size_t>(blockW));
    }
}

} // namespace

// Both ways only copy memory, which more threads would not speed up.
void layOutCanvas(const CanvasLayout& layout, const PixelImage& source, PixelImage& out)
{
    // A source without pixels has nothing to tile: the result is all fill, as where a cropped
    // or padded source does not reach.
    if (layout.tile != 0 && !source.empty())
        tile(layout, source, out);
    else
        cropOrPad(layout, source, out);
}

CanvasSize::CanvasSize(int width, int height) : BitmapOperator(width, height)
{
    alignX_ = addParameter<IntOperator>("alignX", "0, 1 or 2: where the source lands across (depends on tiling and which is larger)");
    alignY_ = addParameter<IntOperator>("alignY", "the same up and down");
    tile_ = addParameter<IntOperator>("tile", "1: the source repeats over the whole result");
    fillColor_ = addParameter<ColorOperator>("fillColor", "colour where the source is not");
}

std::vector<BlobField> CanvasSize::blobLayout() const
{
    return {{BlobField::Int32, "width", "the new width in pixels", 256}, {BlobField::Int32, "height", "the new height in pixels", 256},    {BlobField::Parameter, "alignX"},
            {BlobField::Parameter, "alignY"}, {BlobField::Parameter, "tile"}, {BlobField::Parameter, "fillColor"}};
}

void CanvasSize::loadField(std::size_t index, BlobReader& in)
{
    if (index == 0) {
        loadedWidth_ = readImageSide(in, "width");
        return;
    }
    image_.resize({loadedWidth_, readImageSide(in, "height")});
}

CanvasLayout CanvasSize::readLayout()
{
    return {alignX_->getValue(), alignY_->getValue(), tile_->getValue(), Rgba8::fromArray(fillColor_->getColor())};
}

void CanvasSize::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* source = pull<BitmapOperator>(0);
    if (!source) {
        executeBlack();
        return;
    }
    layOutCanvas(readLayout(), source->getImage(), image_);
    clearDirty();
}

} // namespace zf
