#pragma once
// CanvasSize: gives the first input's picture the size read from the blob, by cropping or
// padding it with a fill colour, or by tiling it over the whole result.

#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"

namespace zf {

struct CanvasLayout {
    int alignX = 0; // 0, 1 or 2; the meaning depends on tiling and on which side is larger
    int alignY = 0;
    int tile = 0;   // non-zero: wrap the source over the whole result
    Rgba8 fill;     // where the source does not reach (crop or pad only)
};

// Lays `source` into `out` at out's size.
void layOutCanvas(const CanvasLayout& layout, const PixelImage& source, PixelImage& out);

class CanvasSize : public BitmapOperator {
public:
    CanvasSize(int width, int height);
    int getTypeId() const override { return int(TypeId::CanvasSize); }
    void execute() override;
    // The size is the one read from the blob; the input never changes it.
    void fitImageSize() override {}
    std::vector<BlobField> blobLayout() const override;


protected:
    void loadField(std::size_t index, BlobReader& in) override;

private:
    CanvasLayout readLayout();

    IntOperator* alignX_;
    IntOperator* alignY_;
    IntOperator* tile_;
    ColorOperator* fillColor_;
    int loadedWidth_ = 0;
};

} // namespace zf
