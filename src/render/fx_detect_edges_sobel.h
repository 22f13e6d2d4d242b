#pragma once
// fxDetectEdgesSobel: per channel (|Gx| + |Gy|) x intensity with the 3 x 3 Sobel kernels, the
// outer taps tapDistance hundredths of the picture away; alpha 1.

#include "graph/float_operator.h"
#include "render/gl_program.h"
#include "render/single_input_effect.h"

namespace zf {

class fxDetectEdgesSobel : public SingleInputEffect {
public:
    fxDetectEdgesSobel();
    int getTypeId() const override { return int(TypeId::fxDetectEdgesSobel); }

private:
    void renderPass(RenderOperator& source) override;

    FloatOperator* intensity_;
    FloatOperator* tapDistance_;
    ShaderProgram program_;
};

} // namespace zf
