/*
 * Moves the texture coordinates of a subtree by multiplying onto the texture matrix stacks of the
 * chosen units. execute caches the unit and the matrix; render asks units() which stacks to touch,
 * pushes them, walks the child and pops just those it pushed. Matrix mode and active unit are
 * global GL state, so both are restored before the child is walked and again after it.
 */
#include "scene/scene_transform_uv.h"

#include "render/gl_program.h"

namespace zf {

SceneTransformUV::SceneTransformUV()
{
    textureUnit_ = addParameter<IntOperator>("textureUnit", "unit whose coordinates move; negative: units 0 and 1");
    uvTranslation_ = addParameter<Vector3FloatOperator>("uvTranslation", "move of the coordinates");
    uvRotation_ = addParameter<Vector3FloatOperator>("uvRotation", "turn, radians");
    uvScale_ = addParameter<Vector3FloatOperator>("uvScale", "scale of the coordinates (2 repeats the texture twice)", {1, 1, 1});
}

void SceneTransformUV::execute()
{
    clearDirty();
    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        executeOperator(*inputs[0]);
    cachedUnit_ = textureUnit_->getValue();
    uvMatrix_ = compose(uvTranslation_->get(), uvRotation_->get(), uvScale_->get());
}

int SceneTransformUV::units(int (&units)[2]) const
{
    if (cachedUnit_ < 0) {
        units[0] = 0;
        units[1] = 1;
        return 2;
    }
    // With 8 coordinate units, a cached unit of 7 passes and 8 answers 0, so the child is then
    // walked with its coordinates unmoved.
    GLint coordinateUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coordinateUnits);
    if (cachedUnit_ >= coordinateUnits)
        return 0;
    units[0] = cachedUnit_;
    return 1;
}

void SceneTransformUV::render(SceneRenderContext& context)
{
    if (inputs.size() != 1)
        return;
    SceneOperator* child = childAt(0);
    GLint savedMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &savedMode);
    const ActiveTextureUnitGuard savedUnit;

    glMatrixMode(GL_TEXTURE);
    int wanted[2] = {}, pushed[2] = {};
    const int count = units(wanted);
    int pushedCount = 0;
    for (int i = 0; i < count; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + wanted[i]));
        if (!context.stacks.pushTexture()) {
            reportStackFull("texture matrix");
            continue;
        }
        glMultMatrixf(uvMatrix_.m);
        pushed[pushedCount++] = wanted[i];
    }
    savedUnit.restore();
    glMatrixMode(static_cast<GLenum>(savedMode));

    if (child)
        child->renderNode(context);

    glMatrixMode(GL_TEXTURE);
    // If the push on unit 0 failed and the one on unit 1 succeeded, pushedCount is 1 and pushed[0]
    // is 1, so only unit 1 is popped.
    for (int i = pushedCount - 1; i >= 0; --i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + pushed[i]));
        context.stacks.popTexture();
    }
    savedUnit.restore();
    glMatrixMode(static_cast<GLenum>(savedMode));
}

} // namespace zf
