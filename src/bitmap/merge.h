#pragma once
// Merge: lays its overlays (inputs 1, 2, ...) one after the other over its base (input 0)
// with a selectable blend function and alpha routine. Its size is the base's.

#include "bitmap/bitmap_operator.h"
#include "bitmap/merge_combine.h"
#include "graph/basic_operator.h"
#include "graph/int_operator.h"

namespace zf {

class Merge : public BitmapOperator {
public:
    Merge(int width, int height);
    int getTypeId() const override { return int(TypeId::Merge); }
    // No inputs: opaque black at the default size. One input: a copy of it. More: the base
    // with each overlay combined into the result of the previous one. An input that is not
    // a bitmap counts as an image without pixels.
    void execute() override;

    IntOperator& blendModeParam() { return *blendMode_; }
    IntOperator& alphaModeParam() { return *alphaMode_; }
    IntOperator& clampParam() { return *clamp_; }
    ColorOperator& greaterColorParam() { return *greaterColor_; }
    ColorOperator& otherColorParam() { return *otherColor_; }
    Vector2IntOperator& offsetParam() { return *offset_; }

    // The modes in use. A mode value outside its list keeps the previous selection, which
    // starts at Coverage and Over and changes only at executes that have an overlay.
    BlendMode selectedBlendMode() const { return blend_; }
    AlphaMode selectedAlphaMode() const { return alpha_; }

private:
    struct Settings {
        int blendMode, alphaMode, clamp;
        Rgba8 greaterColor, otherColor;
        Vector2i offset;
    };

    Settings readSettings();
    void copyBase();
    void selectModes(int blendMode, int alphaMode);
    void combineOverlays(const Settings& s);

    IntOperator* blendMode_;
    IntOperator* alphaMode_;
    IntOperator* clamp_;
    ColorOperator* greaterColor_;
    ColorOperator* otherColor_;
    Vector2IntOperator* offset_;

    BlendMode blend_ = BlendMode::Coverage;
    AlphaMode alpha_ = AlphaMode::Over;
};

} // namespace zf
