/*
 * Places a subtree with one matrix, which execute builds from the four parameters and render
 * multiplies onto the modelview stack. While the child is walked, the context also carries the
 * product of the enclosing scales. Both are put back afterwards, so siblings see neither.
 */
#include "scene/scene_transform.h"

namespace zf {

SceneTransform::SceneTransform()
{
    translation_ = addParameter<Vector3FloatOperator>("translation", "move");
    rotation_ = addParameter<Vector3FloatOperator>("rotation", "turn about x, then y, then z, radians");
    scale_ = addParameter<Vector3FloatOperator>("scale", "per axis", {1, 1, 1});
    pivot_ = addParameter<Vector3FloatOperator>("pivot", "centre of the turn and the scale");
}

void SceneTransform::execute()
{
    clearDirty();
    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        executeOperator(*inputs[0]);
    transformMatrix_ = transformAboutPivot(translation_->get(), rotation_->get(), scale_->get(), pivot_->get());
}

void SceneTransform::render(SceneRenderContext& context)
{
    if (inputs.size() != 1)
        return;
    SceneOperator* child = childAt(0);
    glMatrixMode(GL_MODELVIEW);
    const Vector3 saved = context.accumulatedScale;
    const Vector3 scale = scale_->get(); // read live: animation shows without an execute
    // Componentwise: a saved (2, 2, 2) and a scale of (1, 3, 1) give the subtree (2, 6, 2).
    context.accumulatedScale = {saved.x * scale.x, saved.y * scale.y, saved.z * scale.z};
    if (context.stacks.pushModelview()) {
        glMultMatrixf(transformMatrix_.m);
        if (child)
            child->renderNode(context);
        context.stacks.popModelview();
    } else {
        // Nothing was pushed here, so the child is walked without this matrix and no pop may
        // follow.
        reportStackFull("modelview matrix");
        if (child)
            child->renderNode(context);
    }
    context.accumulatedScale = saved;
}

} // namespace zf
