/*
 * Translates the style parameters into GL's polygon, culling, alpha test and line state. render
 * passes apply to renderEachChildInState, and apply sets each of these states outright, on or off,
 * so a nested style does not inherit them from an enclosing one.
 */
#include "scene/draw_style.h"

#include "render/gl_names.h"
namespace zf {

FaceSetup faceSetup(int faceMode)
{
    switch (faceMode) {
    case 1: return {GL_BACK, GL_FRONT, true};
    // With culling off, the GL_BACK here has no effect; both sides take the fill mode.
    case 2: return {GL_FRONT_AND_BACK, GL_BACK, false};
    default: return {GL_FRONT, GL_BACK, true};
    }
}

GLenum polygonFillMode(int fillMode)
{
    switch (fillMode) {
    case 0: return GL_POINT;
    case 1: return GL_LINE;
    default: return GL_FILL;
    }
}

DrawStyle::DrawStyle()
{
    faceMode_ = addParameter<IntOperator>("faceMode", "0 front faces (back culled), 1 back faces (front culled), 2 both (no culling)");
    fillMode_ = addParameter<IntOperator>("fillMode", "0 points, 1 lines (wireframe), 2 filled", {2});
    alphaTest_ = addParameter<IntOperator>("alphaTest", "1: drop pixels failing alphaFunc against alphaRef");
    alphaFunc_ = addParameter<IntOperator>("alphaFunc", glCompareFunctionNames, "GL comparison of the alpha test", {GL_GREATER});
    alphaRef_ = addParameter<FloatOperator>("alphaRef", "alpha the test compares with, 0 to 1", {0.5});
    lineWidth_ = addParameter<FloatOperator>("lineWidth", "line width in pixels", {1});
}

void DrawStyle::apply()
{
    const FaceSetup faces = faceSetup(faceMode_->getValue());
    glPolygonMode(faces.polygonFace, polygonFillMode(fillMode_->getValue()));
    glCullFace(faces.cullFace);
    // Mode 2 has to switch culling off explicitly, or an enclosing style that culls would still
    // hide one side.
    if (faces.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (alphaTest_->getValue() != 0)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
    // GL_ALWAYS is the fallback comparison and lets every pixel through, so an unknown alphaFunc
    // does not make the children vanish.
    glAlphaFunc(glEnumOr(glCompareFunctionNames, alphaFunc_->getValue(), GL_ALWAYS), alphaRef_->getValue());
    glLineWidth(lineWidth_->getValue());
}

void DrawStyle::render(SceneRenderContext& context)
{
    renderEachChildInState(context, [this] { apply(); });
}

} // namespace zf
