#pragma once
// Gradient: a linear colour ramp from a start point to an end point, on its own or laid over
// the first input.

#include "graph/operator.h"
#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"

namespace zf {

// Gradient's modes: what the ramp does along its line and beyond its two ends.
inline constexpr NamedValue gradientModeNames[] = {
    {"band", 0},   // start colour to end colour between the points, transparent beyond
    {"tent", 1},   // the end colour at both points, the start colour halfway, transparent beyond
    {"extend", 2}, // start to end, the start colour before and the end colour after
    {"mirror", 3}, // start to end and back again, repeating over the whole image
};

struct GradientShape {
    int mode = 0;          // how the ramp continues beyond its two ends
    Vector2i startPoint;   // 1/256 of the image
    Vector2i endPoint;
    Rgba8 startColor;
    Rgba8 curve;           // four exponents for the curve tables
    Rgba8 endColor;
};

// Draws the ramp composited over `under` (out's size), or over transparent black without it.
void drawGradient(const GradientShape& shape, const PixelImage* under, PixelImage& out);

class Gradient : public BitmapOperator {
public:
    Gradient(int width, int height);
    int getTypeId() const override { return int(TypeId::Gradient); }
    void execute() override;


private:
    GradientShape readShape();

    IntOperator* mode_;
    Vector2IntOperator* startPoint_;
    Vector2IntOperator* endPoint_;
    ColorOperator* startColor_;
    ColorOperator* curve_;
    ColorOperator* endColor_;
};

} // namespace zf
