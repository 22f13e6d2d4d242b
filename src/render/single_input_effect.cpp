/*
 * Runs an effect with one input: execute brings the input up to date, then hands it to the
 * subclass's renderPass, which can set its uniforms between beginSourcePass and drawSourcePass.
 */
#include "render/single_input_effect.h"

namespace zf {

void SingleInputEffect::execute()
{
    clearDirty();
    if (inputs.size() != 1 || drawnThisFrame())
        return;
    executeOperator(*inputs[0]);
    // The size is checked after the input has executed, because executing it may change the size.
    RenderOperator* source = input<RenderOperator>(0);
    // A source with no picture yet (size 0) gives nothing to draw into or from.
    if (!source || source->getSize().x <= 0 || source->getSize().y <= 0)
        return;
    renderPass(*source);
}

void SingleInputEffect::beginSourcePass(RenderOperator& source, const ShaderProgram& program)
{
    beginEffectPass(source.getSize(), EffectPassStyle{});
    bindTextureUnit(0, source.getTexture());
    glUseProgram(program.program);
    setUniformInt(program.program, "inputTexture", 0);
}

void SingleInputEffect::drawSourcePass()
{
    drawFullscreenQuad();
    endEffectPass(1);
}

float stepFor(int divisor) { return divisor == 0 ? 0.0f : 1.0f / static_cast<float>(divisor); }

} // namespace zf
