#include "render/render_radial_blur.h"

namespace zf {

namespace {

// One string with line feeds (none after the last brace), after the #version line that the
// array constructor needs.
const std::vector<const char*> radialSource = {
    "#version 120\n",
    "uniform sampler2D inputTexture;\n"
    "uniform float glowFactor;\n"
    "uniform float stepV;\n"
    "uniform vec2 center;\n"
    "uniform float scale;\n"
    "uniform float bias;\n"
    "const int NUMWT = 9;\n"
    "const float Gauss[NUMWT] = float[NUMWT](0.93, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1);\n"
    "const float WT_NORMALIZE = (1.0/(1.0+2.0*(0.93 + 0.8 + 0.7 + 0.6 + 0.5 + 0.4 + 0.3 + 0.2 + 0.1)));\n"
    "void main()\n"
    "{\n"
    "  vec4 c2;\n"
    "  vec4 c = texture2D(inputTexture, gl_TexCoord[0].st) * (WT_NORMALIZE);\n"
    "  vec2 dir = (gl_TexCoord[0].st - center)*stepV*scale;\n"
    "  vec2 offset = dir*bias;\n"
    "  vec2 step = dir;\n"
    "  for (int i = 0; i < NUMWT; i++)\n"
    "  {\n"
    "    c2 = texture2D(inputTexture, gl_TexCoord[0].st + dir + offset);\n"
    "    c += c2 * (Gauss[i]*WT_NORMALIZE);\n"
    "    c2 = texture2D(inputTexture, gl_TexCoord[0].st - dir + offset);\n"
    "    c += c2 * (Gauss[i]*WT_NORMALIZE);\n"
    "    dir += step;\n"
    "  }\n"
    "  gl_FragColor.rgb = c.rgb * glowFactor;\n"
    "  gl_FragColor.a = 1.0;\n"
    "}"};

} // namespace

RenderRadialBlur::RenderRadialBlur()
{
    glowFactor_ = addParameter<FloatOperator>("glowFactor", "brightness of the streaks");
    stepDivisor_ = addParameter<IntOperator>("stepDivisor", "sample spacing: larger is shorter, finer streaks");
    center_ = addParameter<Vector2FloatOperator>("center", "where the streaks start, 0 to 1 across and up");
    scale_ = addParameter<FloatOperator>("scale", "length of the streaks");
    bias_ = addParameter<FloatOperator>("bias", "added to the samples before they add up");
}

void RenderRadialBlur::renderPass(RenderOperator& source)
{
    if (!programReady(program_, radialSource, "RenderRadialBlur"))
        return;
    beginSourcePass(source, program_);
    setUniformFloat(program_.program, "glowFactor", glowFactor_);
    setUniformFloat(program_.program, "stepV", stepFor(stepDivisor_->getValue()));
    setUniformVec2Param(program_.program, "center", center_);
    setUniformFloat(program_.program, "scale", scale_);
    setUniformFloat(program_.program, "bias", bias_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    drawSourcePass();
}

} // namespace zf
