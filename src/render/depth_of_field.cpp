/*
 * Blurs a picture by distance: a fragment program mixes a sharp texture with its blurred copy,
 * weighted by the eye-space distance it recovers from the sharp input's depth texture. execute
 * runs both inputs and checks them, then renderPass binds three textures, packs the focus and clip
 * parameters into one vec4 and draws a quad. The blurred input supplies colour only; the output
 * takes the sharp one's size.
 */
#include "render/depth_of_field.h"

namespace zf {

namespace {

// The fragment program, one text with its line ends.
const ShaderSources depthOfFieldProgram{{}, {R"glsl(uniform sampler2D inputTexture;
uniform sampler2D blurTexture;
uniform sampler2D depthTexture;
uniform vec4 params;
void main()
{
  vec3 depthTexel = texture2D(depthTexture, gl_TexCoord[0].st).xyz;
  vec4 sceneTexel = texture2D(inputTexture, gl_TexCoord[0].st);
  vec4 blurTexel = texture2D(blurTexture, gl_TexCoord[0].st);
  float depth = (depthTexel.x * 255.0 / 256.0) + (depthTexel.y * 255.0 / 65536.0) + (depthTexel.z * 255.0 / 16777216.0);
  float sceneZ = (-params.z * params.w) / (depth - params.w);
  float blurFactor = clamp(abs(sceneZ - params.x) / params.y, 0.0, 1.0);
  gl_FragColor.xyz = mix(sceneTexel, blurTexel, blurFactor).xyz;
  gl_FragColor.a = 1.0;
}
)glsl"}, {}};

} // namespace

DepthOfField::DepthOfField()
{
    focusDistance_ = addParameter<FloatOperator>("focusDistance", "eye-space distance in focus", {5});
    focusRange_ = addParameter<FloatOperator>("focusRange", "distance from it at which the blur is full", {5});
    clipRange_ = addParameter<Vector2FloatOperator>("clipRange", "near and far planes of the camera that drew the depth", {0.1, 100});
}

void DepthOfField::execute()
{
    clearDirty();
    if (inputs.size() != 2 || drawnThisFrame())
        return;
    executeOperator(*inputs[0]);
    executeOperator(*inputs[1]);
    RenderOperator* sharp = input<RenderOperator>(0);
    RenderOperator* blurred = input<RenderOperator>(1);
    // The size can be judged only after the inputs have run: fxResize, for one, answers (0, 0)
    // until its first execute.
    if (!sharp || !blurred || sharp->getSize().x <= 0 || sharp->getSize().y <= 0)
        return;
    renderPass(*sharp, *blurred);
}

void DepthOfField::renderPass(RenderOperator& sharp, RenderOperator& blurred)
{
    if (!programReady(program_, depthOfFieldProgram, "DepthOfField"))
        return;
    EffectPassStyle style;
    style.attributeMask = allAttributeGroups;
    style.clearToOpaqueBlack = true;
    style.disableDepthTest = true;
    beginEffectPass(sharp.getSize(), style);
    bindTextureUnit(0, sharp.getTexture());
    bindTextureUnit(1, sharp.getDepthTexture());
    bindTextureUnit(2, blurred.getTexture());
    glUseProgram(program_.program);
    // The sampler values are the unit numbers bound above; change them together.
    setUniformInt(program_.program, "inputTexture", 0);
    setUniformInt(program_.program, "depthTexture", 1);
    setUniformInt(program_.program, "blurTexture", 2);
    // Near equal to far makes w infinite and a focus range of 0 divides by zero in the
    // program: both reach GL as they are.
    const Vector2 clip = clipRange_->get();
    // The program gets the distance as near * w / (w - depth), where w = far / (far - near). With
    // planes 0.1 and 100, w is about 1.001, so depth 0 gives 0.1 and depth 1 gives 100. At the
    // default focus and range of 5, a distance of 7.5 mixes in half the blur.
    const float params[4] = {focusDistance_->getValue(), focusRange_->getValue(), clip.x,
                             static_cast<float>(static_cast<double>(clip.y) / (static_cast<double>(clip.y) - clip.x))};
    setUniformVec4(program_.program, "params", params);
    drawFullscreenQuad();
    endEffectPass(3);
}

} // namespace zf
