/*
 * Draws one child with its own depth test and depth mask, and does so between a push and a pop of
 * the GL attributes so that siblings drawn later don't inherit them. Passes other than the draw
 * pass go to the child untouched.
 */
#include "scene/z_buffer.h"

#include "render/gl_names.h"
namespace zf {

ZBuffer::ZBuffer()
{
    depthMode_ = addParameter<IntOperator>("depthMode", "0 test and write, 1 test without writing, 2 no test, other values only depthFunc");
    depthFunc_ = addParameter<IntOperator>("depthFunc", glCompareFunctionNames, "GL comparison of the depth test", {GL_LEQUAL});
}

void ZBuffer::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.size() == 1 && inputs[0]->isDirty())
        executeOperator(*inputs[0]);
}

// 0: test and write; 1: test without writing; 2: no test (writes as they were); others: only
// the comparison.
void ZBuffer::apply()
{
    switch (depthMode_->getValue()) {
    case 0:
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        break;
    case 1:
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        break;
    // With the test off GL writes no depth either, whatever the mask says.
    case 2: glDisable(GL_DEPTH_TEST); break;
    default: break;
    }
    glDepthFunc(glEnumOr(glCompareFunctionNames, depthFunc_->getValue(), GL_LESS));
}

void ZBuffer::render(SceneRenderContext& context)
{
    execute();
    if (inputs.size() != 1)
        return;
    SceneOperator* child = childAt(0);
    if (!child)
        return;
    if (context.pass != ScenePass::drawPass) {
        child->renderNode(context);
        return;
    }
    // Without a saved copy the depth state could not be put back, so on a full stack the child is
    // drawn with the state as it is.
    if (!context.stacks.pushAttributes(allAttributeGroups)) {
        reportStackFull("attribute");
        child->renderNode(context);
        return;
    }
    apply();
    child->renderNode(context);
    context.stacks.popAttributes();
}

} // namespace zf
