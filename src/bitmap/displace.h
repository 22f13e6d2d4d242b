#pragma once
// Displace: moves the pixels of the first input by a displacement map, the second input.
// Either the map's red and green are the offsets (128 is no move), or the slope of its red
// channel is.

#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"
#include "graph/int_operator.h"
#include "math/vector.h"

namespace zf {

// The parameters of one execute.
struct DisplaceSettings {
    Vector2i amount;           // displacement strength for x and for y
    bool useGradient = false;  // the slope of the map's red channel is the offset
    bool wrap = false;         // coordinates wrap around (a bit mask) instead of being clamped
};

// Displaces source by map into out (all three of the same size).
void displaceImage(const PixelImage& source, const PixelImage& map, const DisplaceSettings& settings, PixelImage& out);

class Displace : public BitmapOperator {
public:
    Displace(int width, int height);
    int getTypeId() const override { return int(TypeId::Displace); }
    // Falls back to opaque black without both inputs, and when the map's size differs from
    // the first input's: there is no map pixel for every output pixel to read.
    void execute() override;

private:
    DisplaceSettings readSettings();

    Vector2IntOperator* amount_;
    IntOperator* useGradient_;
    IntOperator* wrap_;
};

} // namespace zf
