#pragma once
// AdjustLevel2D: levels per channel. The input range [inputLow, inputHigh] is stretched over
// 0..255, bent by a curve table built from `gamma`, and mapped onto [outputLow, outputHigh].

#include "bitmap/bitmap_operator.h"
#include "bitmap/rgba8.h"
#include "graph/basic_operator.h"

namespace zf {

// The parameters of one execute.
struct AdjustLevelSettings {
    Rgba8 inputLow{0, 0, 0, 0};
    Rgba8 inputHigh{255, 255, 255, 255};
    Rgba8 gamma{128, 128, 128, 128};
    Rgba8 outputLow{0, 0, 0, 0};
    Rgba8 outputHigh{255, 255, 255, 255};
};

// Maps every pixel of source into out (both of the same size).
void adjustLevels(const PixelImage& source, const AdjustLevelSettings& settings, PixelImage& out);

class AdjustLevel2D : public BitmapOperator {
public:
    AdjustLevel2D(int width, int height);
    int getTypeId() const override { return int(TypeId::AdjustLevel2D); }
    void execute() override;

private:
    AdjustLevelSettings readSettings();

    ColorOperator* inputLow_;
    ColorOperator* inputHigh_;
    ColorOperator* gamma_;
    ColorOperator* outputLow_;
    ColorOperator* outputHigh_;
};

} // namespace zf
