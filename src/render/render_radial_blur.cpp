/*
 * Smears a picture along the lines through a centre point, using one fragment program and one
 * drawn pass. The parameters made in the constructor are read anew in renderPass, which opens the
 * pass, hands them over as uniforms and draws.
 */
#include "render/render_radial_blur.h"

namespace zf {

namespace {

// The fragment program: the shared taps, then its own uniforms and loop.
const ShaderSources radialProgram{{}, {"#version 120\n", gaussianTaps, R"glsl(uniform float stepV;
uniform vec2 center;
uniform float scale;
uniform float bias;
void main()
{
  vec4 c2;
  vec4 c = texture2D(inputTexture, gl_TexCoord[0].st) * (WT_NORMALIZE);
  vec2 dir = (gl_TexCoord[0].st - center)*stepV*scale;
  vec2 offset = dir*bias;
  vec2 step = dir;
  for (int i = 0; i < NUMWT; i++)
  {
    c2 = texture2D(inputTexture, gl_TexCoord[0].st + dir + offset);
    c += c2 * (Gauss[i]*WT_NORMALIZE);
    c2 = texture2D(inputTexture, gl_TexCoord[0].st - dir + offset);
    c += c2 * (Gauss[i]*WT_NORMALIZE);
    dir += step;
  }
  gl_FragColor.rgb = c.rgb * glowFactor;
  gl_FragColor.a = 1.0;
}
)glsl"}, {}};

} // namespace

RenderRadialBlur::RenderRadialBlur()
{
    glowFactor_ = addParameter<FloatOperator>("glowFactor", "brightness of the streaks", {1});
    stepDivisor_ = addParameter<IntOperator>("stepDivisor", "sample spacing: larger is shorter, finer streaks", {60});
    center_ = addParameter<Vector2FloatOperator>("center", "where the streaks start, 0 to 1 across and up", {0.5, 0.5});
    scale_ = addParameter<FloatOperator>("scale", "length of the streaks", {0.5});
    bias_ = addParameter<FloatOperator>("bias", "added to the samples before they add up");
}

void RenderRadialBlur::renderPass(RenderOperator& source)
{
    // Leaving before the pass begins means there is no pass to end.
    if (!programReady(program_, radialProgram, "RenderRadialBlur"))
        return;
    beginSourcePass(source, program_);
    setUniformFloat(program_.program, "glowFactor", glowFactor_);
    // The shader multiplies stepV by scale and by the offset from the centre, so streaks grow
    // outwards: with stepV * scale = 0.01, a pixel 0.4 away moves 0.004 per tap.
    setUniformFloat(program_.program, "stepV", stepFor(stepDivisor_->getValue()));
    setUniformVec2Param(program_.program, "center", center_);
    setUniformFloat(program_.program, "scale", scale_);
    // Shifts the taps of both sides equally: bias 1 puts the first pair at 2 and 0 steps instead
    // of 1 and -1.
    setUniformFloat(program_.program, "bias", bias_);
    // Taps near an edge reach outside 0 to 1; clamping keeps them from wrapping to the opposite
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    drawSourcePass();
}

} // namespace zf
