/*
 * Draws the edges of a picture in one pass: the fragment program weighs the texels around each
 * point into a horizontal and a vertical difference and adds their absolute values. The weights of
 * each sum add up to zero, so flat areas come out black. renderPass packs both parameters into one
 * vec4.
 */
#include "render/fx_detect_edges_sobel.h"

namespace zf {

namespace {

// The fragment program, one text with its line ends.
const ShaderSources sobelProgram{{}, {R"glsl(uniform sampler2D inputTexture;
uniform vec4 params;
void main()
{
  float intens = params[0];
  float rx = params[1];
  vec4 t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(-rx,-rx));
  vec4 mx = t1 * -1.0;
  vec4 my = t1 * +1.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(0.0,-rx));
  mx += t1 * 0.0;
  my += t1 * +2.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(+rx,-rx));
  mx += t1 * +1.0;
  my += t1 * +1.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(-rx,0.0));
  mx += t1 * -2.0;
  my += t1 * 0.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(0.0,0.0));
  mx += t1 * 0.0;
  my += t1 * 0.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(+rx,0.0));
  mx += t1 * +2.0;
  my += t1 * 0.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(-rx,rx));
  mx += t1 * -1.0;
  my += t1 * -1.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(0.0,rx));
  mx += t1 * 0.0;
  my += t1 * -2.0;
  t1 = texture2D(inputTexture, gl_TexCoord[0].st + vec2(+rx,rx));
  mx += t1 * +1.0;
  my += t1 * -1.0;
  gl_FragColor = (abs(mx) + abs(my)) * intens;
  gl_FragColor.w = 1.0;
}
)glsl"}, {}};

} // namespace

fxDetectEdgesSobel::fxDetectEdgesSobel()
{
    intensity_ = addParameter<FloatOperator>("intensity", "brightness of the edges", {1});
    tapDistance_ = addParameter<FloatOperator>("tapDistance", "distance of the outer taps, hundredths of the picture", {0.25});
}

void fxDetectEdgesSobel::renderPass(RenderOperator& source)
{
    if (!programReady(program_, sobelProgram, "fxDetectEdgesSobel"))
        return;
    beginSourcePass(source, program_);
    // The tap distance becomes a fraction of the picture, the same on both axes: the default 0.25
    // gives 0.0025, or 2.5 pixels across and 1.25 down at 1000 x 500. Where the left taps read 0
    // and the right ones 1, the horizontal sum is 1 + 2 + 1 = 4, which intensity then scales.
    const float params[4] = {intensity_->getValue(), tapDistance_->getValue() / 100.0f, 0.0f, 0.0f};
    setUniformVec4(program_.program, "params", params);
    drawSourcePass();
}

} // namespace zf
