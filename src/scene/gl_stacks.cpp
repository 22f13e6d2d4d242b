/*
 * Mirrors GL's stack depths in counters, so that a push that would overflow is refused before GL
 * sees it. A pop may follow only a push that returned true. Depths are read from GL once and
 * counted from then on, so a push made elsewhere must be balanced before the next call here.
 */
#include "scene/gl_stacks.h"

namespace zf {

bool GlStacks::push(Stack& stack, GLenum depthQuery, GLenum maxQuery)
{
    if (stack.depth < 0) {
        glGetIntegerv(depthQuery, &stack.depth);
        glGetIntegerv(maxQuery, &stack.max);
    }
    // A matrix stack reports depth 1 before anything is pushed, so a limit of 32 leaves 31 pushes.
    if (stack.depth >= stack.max)
        return false;
    ++stack.depth;
    return true;
}

bool GlStacks::pushAttributes(GLbitfield mask)
{
    if (!push(attributes_, GL_ATTRIB_STACK_DEPTH, GL_MAX_ATTRIB_STACK_DEPTH))
        return false;
    glPushAttrib(mask);
    return true;
}

void GlStacks::popAttributes()
{
    --attributes_.depth;
    glPopAttrib();
}

bool GlStacks::pushModelview()
{
    if (!push(modelview_, GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH))
        return false;
    glPushMatrix();
    return true;
}

void GlStacks::popModelview()
{
    --modelview_.depth;
    glPopMatrix();
}

GlStacks::Stack* GlStacks::textureStack()
{
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    GLint coordinateUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coordinateUnits);
    const int unit = active - GL_TEXTURE0;
    if (unit < 0 || unit >= trackedUnits || unit >= coordinateUnits)
        return nullptr;
    return &texture_[static_cast<std::size_t>(unit)];
}

bool GlStacks::pushTexture()
{
    Stack* stack = textureStack();
    if (!stack || !push(*stack, GL_TEXTURE_STACK_DEPTH, GL_MAX_TEXTURE_STACK_DEPTH))
        return false;
    glPushMatrix();
    return true;
}

void GlStacks::popTexture()
{
    // The unit active at the push must be active again here, or another unit's counter and matrix
    // are popped.
    if (Stack* stack = textureStack())
        --stack->depth;
    glPopMatrix();
}

} // namespace zf
