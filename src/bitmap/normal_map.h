#pragma once
// NormalMap: turns a height image (its red channel) into a tangent-space normal map, the
// normal in red, green and blue around 128 and the height kept in alpha.

#include "bitmap/bitmap_operator.h"
#include "graph/float_operator.h"

namespace zf {

// Writes the normals of the height image `heights` into out (of the same size). A strength of
// 0 would make the normal's z infinite: it gives the flat normal (128, 128, 255) everywhere.
// An image narrower (lower) than 2 pixels has no neighbour to take a slope from along that
// axis; its slope there is 0.
void normalMapImage(const PixelImage& heights, float strength, PixelImage& out);

class NormalMap : public BitmapOperator {
public:
    NormalMap(int width, int height);
    int getTypeId() const override { return int(TypeId::NormalMap); }
    void execute() override;

private:
    FloatOperator* strength_;
};

} // namespace zf
