#include "scene/draw_style.h"

#include "render/gl_names.h"
namespace zf {

FaceSetup faceSetup(int faceMode)
{
    switch (faceMode) {
    case 1: return {GL_BACK, GL_FRONT, true};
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
    faceMode_ = addParameter<IntOperator>("faceMode");
    fillMode_ = addParameter<IntOperator>("fillMode");
    alphaTest_ = addParameter<IntOperator>("alphaTest");
    alphaFunc_ = addParameter<IntOperator>("alphaFunc", glCompareFunctionNames);
    alphaRef_ = addParameter<FloatOperator>("alphaRef");
    lineWidth_ = addParameter<FloatOperator>("lineWidth");
}

void DrawStyle::apply()
{
    const FaceSetup faces = faceSetup(faceMode_->getValue());
    glPolygonMode(faces.polygonFace, polygonFillMode(fillMode_->getValue()));
    glCullFace(faces.cullFace);
    if (faces.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (alphaTest_->getValue() != 0)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
    glAlphaFunc(static_cast<GLenum>(alphaFunc_->getValue()), alphaRef_->getValue());
    glLineWidth(lineWidth_->getValue());
}

void DrawStyle::render(SceneRenderContext& context)
{
    renderEachChildInState(context, [this] { apply(); });
}

} // namespace zf
