#pragma once
// Radial: a circular colour ramp around a centre, on its own or laid over the first input.

#include "graph/operator.h"
#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"

namespace zf {

// Radial's modes: where the ramp from the inner to the outer colour is drawn.
inline constexpr NamedValue radialModeNames[] = {
    {"disc", 0}, // the ramp inside the radius, transparent outside
    {"ring", 1}, // transparent inside, the ramp mirrored outwards beyond it, then the outer colour
    {"fill", 2}, // the ramp inside, the outer colour everywhere outside
};

struct RadialShape {
    int mode = 0;      // what is drawn inside and outside the radius
    Vector2i center;   // 1/256 of the image
    int radius = 0;    // pixels
    Rgba8 inner;       // ramp colour at the centre
    Rgba8 curve;       // four exponents for the curve tables
    Rgba8 outer;       // ramp colour at the radius
};

// Draws the ramp composited over `under` (out's size), or over transparent black without it.
void drawRadial(const RadialShape& shape, const PixelImage* under, PixelImage& out);

class Radial : public BitmapOperator {
public:
    Radial(int width, int height);
    int getTypeId() const override { return int(TypeId::Radial); }
    void execute() override;


private:
    RadialShape readShape();

    IntOperator* mode_;
    Vector2IntOperator* center_;
    IntOperator* radius_;
    ColorOperator* innerColor_;
    ColorOperator* curve_;
    ColorOperator* outerColor_;
};

} // namespace zf
