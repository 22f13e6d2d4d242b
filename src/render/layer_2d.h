#pragma once
// Layer2D: the texture of its input drawn as a flat rectangle into the bound destination,
// placed, rotated and tinted, with its own blend factors.

#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "render/render_operator.h"

namespace zf {

// Where the layer lands, as fractions of the destination (0..1 from the bottom-left corner)
// before the rotation.
struct LayerRect {
    float left = 0, right = 0, bottom = 0, top = 0;
};

struct LayerPlacement {
    Vector2i destination;       // W x H
    Vector2i input;             // w x h
    Vector2 position, pivot, size;
    bool fitWidth = false;
};

// The rectangle of a layer; empty sizes (nothing to keep the aspect of, nowhere to draw)
// give no rectangle.
bool placeLayer(const LayerPlacement& p, LayerRect& rect);

class Layer2D : public RenderOperator {
public:
    Layer2D();
    int getTypeId() const override { return int(TypeId::Layer2D); }
    // Executes the first input; the layer's own dirty flag is left alone.
    void execute() override;
    void drawToScreen() override;

private:
    Vector2FloatOperator* position_;
    Vector2FloatOperator* pivot_;
    Vector2FloatOperator* size_;
    FloatOperator* angle_;
    ColorOperator* tint_;
    IntOperator* srcColorFactor_;
    IntOperator* srcAlphaFactor_;
    IntOperator* dstColorFactor_;
    IntOperator* dstAlphaFactor_;
    IntOperator* fitWidth_;
    IntOperator* extra_;
};

} // namespace zf
