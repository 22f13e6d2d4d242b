/*
 * Blurs a picture in two passes, along rows and then along columns, which takes far fewer texture
 * reads than a square kernel of the same reach. Both passes run the same shader body through
 * blurPass and differ in program, step uniform and source texture. The first draws into a pooled
 * texture; the second reads that and draws the operator's own output.
 */
#include "render/fx_ps2_blur.h"

#include "render/render_texture_pool.h"

namespace zf {

namespace {

// One program for both passes, after the shared taps and the pass's own step uniform.
const char* const blurBody = R"glsl(void main()
{
  vec4 c2;
  vec4 c = texture2D(inputTexture, gl_TexCoord[0].st) * (WT_NORMALIZE);
  vec2 step = STEP;
  vec2 dir = step;
  for (int i = 0; i < NUMWT; i++)
  {
    c2 = texture2D(inputTexture, gl_TexCoord[0].st + dir);
    c += c2 * (Gauss[i]*WT_NORMALIZE);
    c2 = texture2D(inputTexture, gl_TexCoord[0].st - dir);
    c += c2 * (Gauss[i]*WT_NORMALIZE);
    dir += step;
  }
  gl_FragColor = c * glowFactor;
}
)glsl";

// The #version line has to open the program text, and STEP has to be defined before the body that
// uses it, so the order of the pieces is fixed.
const ShaderSources horizontalProgram{
    {}, {"#version 120\nuniform float stepH;\n#define STEP vec2(stepH, 0)\n", gaussianTaps, blurBody}, {}};
const ShaderSources verticalProgram{
    {}, {"#version 120\nuniform float stepV;\n#define STEP vec2(0, stepV)\n", gaussianTaps, blurBody}, {}};

} // namespace

fxPS2Blur::fxPS2Blur()
{
    glowFactor_ = addParameter<FloatOperator>("glowFactor", "brightness per pass (the picture by its square)", {1});
    stepDivisor_ = addParameter<IntOperator>("stepDivisor", "tap spacing: the picture size divided by this", {128});
}

void fxPS2Blur::renderPass(RenderOperator& source)
{
    // The result is kept rather than acted on at once, so a failure of the first program does not
    // skip the check of the second.
    const bool ready = programReady(horizontal_, horizontalProgram, "fxPS2Blur (horizontal)");
    if (!programReady(vertical_, verticalProgram, "fxPS2Blur (vertical)") || !ready)
        return;
    const float step = stepFor(stepDivisor_->getValue());
    const Vector2i size = source.getSize();

    PooledTexture intermediate = renderTexturePool().acquire(size, false);
    beginPassInto(*intermediate, EffectPassStyle{});
    blurPass(horizontal_, "stepH", source.getTexture(), step);
    endPassInto(*intermediate, 1);

    beginEffectPass(size, EffectPassStyle{});
    blurPass(vertical_, "stepV", intermediate->colorTexture, step);
    // Free for the pool now: GL runs this pass's reads before any later drawing into it.
    intermediate.release();
    endEffectPass(1);
}

void fxPS2Blur::blurPass(ShaderProgram& program, const char* stepName, GLuint texture, float step)
{
    bindTextureUnit(0, texture);
    glUseProgram(program.program);
    setUniformInt(program.program, "inputTexture", 0);
    setUniformFloat(program.program, "glowFactor", glowFactor_);
    setUniformFloat(program.program, stepName, step);
    // Clamping makes taps beyond the border repeat the edge texel; with repeat wrapping they would
    // bring in the opposite side. It acts on the bound texture, so it must follow bindTextureUnit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    drawFullscreenQuad();
}

} // namespace zf
