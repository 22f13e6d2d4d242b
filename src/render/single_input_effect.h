#pragma once
// The effects of one input. Their execute clears the dirty flag, stops unless there is
// exactly one input, executes that input every time (effects keep no cache) and renders its
// pass. With any other number of inputs, or an input without a picture yet (size 0), nothing
// is rendered and the last output stays.

#include "render/gl_program.h"
#include "render/render_operator.h"

namespace zf {

class SingleInputEffect : public RenderOperator {
public:
    void execute() override;

protected:
    virtual void renderPass(RenderOperator& source) = 0;

    // The usual pass: the output held at the source's size and bound, the source's texture on
    // unit 0 and `program` current with its inputTexture on unit 0. The caller sets its own
    // uniforms, then drawSourcePass draws the quad and ends the pass.
    void beginSourcePass(RenderOperator& source, const ShaderProgram& program);
    void drawSourcePass();
};

// 1 / divisor in single precision; a divisor of 0 gives a step of 0 (every tap on the centre
// pixel) instead of infinite steps.
float stepFor(int divisor);

} // namespace zf
