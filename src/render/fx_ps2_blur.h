#pragma once
// fxPS2Blur: a separable blur of 9 taps each side, horizontal then vertical, each pass scaled
// by glowFactor (so the picture by its square). The intermediate between the passes goes
// back to the pool within the frame, so blurs of one size share it.

#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "render/gl_program.h"
#include "render/single_input_effect.h"

namespace zf {

class fxPS2Blur : public SingleInputEffect {
public:
    fxPS2Blur();
    int getTypeId() const override { return int(TypeId::fxPS2Blur); }

private:
    void renderPass(RenderOperator& source) override;
    void blurPass(ShaderProgram& program, const char* stepName, GLuint texture, float step);

    FloatOperator* glowFactor_;
    IntOperator* stepDivisor_;
    ShaderProgram horizontal_;
    ShaderProgram vertical_;
};

} // namespace zf
