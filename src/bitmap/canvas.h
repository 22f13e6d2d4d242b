#pragma once
// Canvas: one colour over an image whose size comes from the blob, not from any input.

#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"

namespace zf {

// Every pixel of `out` becomes `color`.
void fillCanvas(Rgba8 color, PixelImage& out);

class Canvas : public BitmapOperator {
public:
    Canvas(int width, int height);
    int getTypeId() const override { return int(TypeId::Canvas); }
    void execute() override;
    // The size is the one read from the blob; inputs never change it.
    void fitImageSize() override {}
    std::vector<BlobField> blobLayout() const override;

protected:
    void loadField(std::size_t index, BlobReader& in) override;

private:
    ColorOperator* color_;
    int loadedWidth_ = 0;
};

} // namespace zf
