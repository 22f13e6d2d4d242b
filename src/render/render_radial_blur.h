#pragma once
// RenderRadialBlur: one pass of 9 taps each side along the line from a centre point, so that
// bright parts streak outwards; scaled by glowFactor, alpha 1.

#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "render/gl_program.h"
#include "render/single_input_effect.h"

namespace zf {

class RenderRadialBlur : public SingleInputEffect {
public:
    RenderRadialBlur();
    int getTypeId() const override { return int(TypeId::RenderRadialBlur); }

private:
    void renderPass(RenderOperator& source) override;

    FloatOperator* glowFactor_;
    IntOperator* stepDivisor_;
    Vector2FloatOperator* center_;
    FloatOperator* scale_;
    FloatOperator* bias_;
    ShaderProgram program_;
};

} // namespace zf
