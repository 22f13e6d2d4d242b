#pragma once
// Transform2D: rotates, scales and shifts the first input about a centre, sampling it
// bilinearly in 16.16 fixed point with wrap-around. Sampling wraps with bit masks, so only
// power-of-two sizes wrap seamlessly; other sizes stay inside the image but fold unevenly.

#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"
#include "graph/int_operator.h"
#include "math/vector.h"

namespace zf {

// The parameters of one execute.
struct Transform2DSettings {
    Vector2i translate;       // shift of the sampling point, 1/256 of the image size
    int rotation = 0;         // 255 units are one full turn
    Vector2i zoom{256, 256};  // logarithmic scale per axis: 256 is 1, 0 is 32, 512 is 1/32
    Vector2i center;          // centre of rotation and scale, 1/256 of the image size
};

// Transforms source into out (both of the same size).
void transformImage(const PixelImage& source, const Transform2DSettings& settings, PixelImage& out);

class Transform2D : public BitmapOperator {
public:
    Transform2D(int width, int height);
    int getTypeId() const override { return int(TypeId::Transform2D); }
    void execute() override;

private:
    Transform2DSettings readSettings();

    Vector2IntOperator* translate_;
    IntOperator* rotation_;
    Vector2IntOperator* zoom_;
    Vector2IntOperator* center_;
};

} // namespace zf
