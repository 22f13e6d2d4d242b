#pragma once
// DepthOfField: mixes a sharp picture (input 0, with its depth) with a blurred copy (input 1)
// by each pixel's eye-space distance from the focus plane: sharp at focusDistance, all blur
// focusRange away from it. Alpha 1.

#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "render/gl_program.h"
#include "render/render_operator.h"

namespace zf {

class DepthOfField : public RenderOperator {
public:
    DepthOfField();
    int getTypeId() const override { return int(TypeId::DepthOfField); }
    // Exactly two inputs, executed in order, then one pass.
    void execute() override;

private:
    void renderPass(RenderOperator& sharp, RenderOperator& blurred);

    FloatOperator* focusDistance_;
    FloatOperator* focusRange_;
    Vector2FloatOperator* clipRange_;
    ShaderProgram program_;
};

} // namespace zf
