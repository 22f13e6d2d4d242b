#pragma once
// Rect: an axis-aligned rectangle, on its own or laid over the first input's picture.

#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"

namespace zf {

struct RectShape {
    Vector2i position; // left and top edge, 1/256 of the image
    Vector2i size;     // extent, 1/256; the covered span is size + 1 units
    Rgba8 color;       // its alpha is the coverage
};

// Without `under` the rectangle is drawn as is: inside pixels get the colour, outside pixels
// its red, green and blue with alpha 0. With `under` (out's size) the colour, with alpha 0
// outside, is composited over it.
void drawRect(const RectShape& shape, const PixelImage* under, PixelImage& out);

// The covered pixel span [begin, end) along one axis of the given extent, before clipping.
struct PixelSpan {
    int begin, end;
};
PixelSpan rectSpan(int position, int size, int extent);

class Rect : public BitmapOperator {
public:
    Rect(int width, int height);
    int getTypeId() const override { return int(TypeId::Rect); }
    void execute() override;


private:
    RectShape readShape();

    Vector2IntOperator* position_;
    Vector2IntOperator* size_;
    ColorOperator* color_;
};

} // namespace zf
