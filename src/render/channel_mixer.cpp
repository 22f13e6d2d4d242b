/*
 * Recolours a picture in one fullscreen pass by multiplying each texel with a 4 x 4 matrix and
 * adding an offset. The constructor makes the matrix rows and the offset as parameters, and
 * renderPass passes their current values to the fragment program.
 */
#include "render/channel_mixer.h"

namespace zf {

namespace {

// The fragment program, one text with its line ends.
const ShaderSources mixerProgram{{}, {R"glsl(uniform sampler2D inputTexture;
uniform vec4 mulR;
uniform vec4 mulG;
uniform vec4 mulB;
uniform vec4 mulA;
uniform vec4 add;
void main()
{
  vec4 col = texture2D(inputTexture, gl_TexCoord[0].st);
  float r = dot(col, mulR) + add.r;
  float g = dot(col, mulG) + add.g;
  float b = dot(col, mulB) + add.b;
  float a = dot(col, mulA) + add.a;
  gl_FragColor = vec4(r, g, b, a);
}
)glsl"}, {}};

} // namespace

ChannelMixer::ChannelMixer()
{
    // The four defaults are the rows of the identity matrix: with add at zero, a texel (0.2, 0.4,
    // 0.6, 1) comes out unchanged.
    mulR_ = addParameter<Vector4FloatOperator>("mulR", "weights of R, G, B, A in the red output", {1, 0, 0, 0});
    mulG_ = addParameter<Vector4FloatOperator>("mulG", "the same for green", {0, 1, 0, 0});
    mulB_ = addParameter<Vector4FloatOperator>("mulB", "for blue", {0, 0, 1, 0});
    mulA_ = addParameter<Vector4FloatOperator>("mulA", "for alpha", {0, 0, 0, 1});
    add_ = addParameter<Vector4FloatOperator>("add", "added to each output channel");
}

void ChannelMixer::renderPass(RenderOperator& source)
{
    if (!programReady(program_, mixerProgram, "ChannelMixer"))
        return;
    beginSourcePass(source, program_);
    setUniformVec4Param(program_.program, "mulR", mulR_);
    setUniformVec4Param(program_.program, "mulG", mulG_);
    setUniformVec4Param(program_.program, "mulB", mulB_);
    setUniformVec4Param(program_.program, "mulA", mulA_);
    setUniformVec4Param(program_.program, "add", add_);
    drawSourcePass();
}

} // namespace zf
