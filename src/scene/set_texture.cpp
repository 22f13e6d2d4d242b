/*
 * Puts a render operator's texture on one unit while the child is drawn. GL state and
 * context.textureUnits change together: the first makes the unit sample, the second tells the
 * meshes below which coordinate set to feed it. Both are put back after the child, so siblings are
 * untouched.
 */
#include "scene/set_texture.h"

#include "render/gl_names.h"
#include "render/gl_program.h"
#include "render/render_operator.h"

namespace zf {

SetTexture::SetTexture()
{
    textureUnit_ = addParameter<IntOperator>("textureUnit", "0 or 1");
    uvSet_ = addParameter<IntOperator>("uvSet", "0 the mesh's first coordinates, 1 its second");
    wrapS_ = addParameter<IntOperator>("wrapS", glWrapModeNames, "GL wrap across", {GL_REPEAT});
    wrapT_ = addParameter<IntOperator>("wrapT", glWrapModeNames, "GL wrap up", {GL_REPEAT});
}

void SetTexture::execute()
{
    clearDirty();
    if (inputs.size() != 2)
        return;
    for (Operator* in : inputs)
        if (in->isDirty())
            executeOperator(*in);
}

void SetTexture::render(SceneRenderContext& context)
{
    if (inputs.size() != 2)
        return;
    // Comes before getTexture, so that a dirty source is executed before its texture is asked for.
    if (isDirty())
        execute();
    RenderOperator* source = input<RenderOperator>(1);
    const GLuint texture = source ? source->getTexture() : 0;
    const int unit = textureUnit_->getValue();
    // Only units 0 and 1 have an entry in the context for the mesh to feed.
    const bool validUnit = unit >= 0 && unit < trackedTextureUnits;
    // In the other passes, or with nothing to bind, the child is still walked, only without a
    // texture from here.
    if (context.pass != ScenePass::drawPass || texture == 0 || !validUnit) {
        renderChild(0, context);
        return;
    }
    if (!context.stacks.pushAttributes(GL_TEXTURE_BIT)) {
        reportStackFull("attribute");
        renderChild(0, context);
        return;
    }
    {
        const ActiveTextureUnitGuard savedUnit;
        const GLenum glUnit = static_cast<GLenum>(GL_TEXTURE0 + unit);
        glActiveTexture(glUnit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Wrap modes belong to the texture object and not to the unit, so they are set on each
        // draw: another node may use the same texture with different ones.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(glEnumOr(glWrapModeNames, wrapS_->getValue(), GL_REPEAT)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(glEnumOr(glWrapModeNames, wrapT_->getValue(), GL_REPEAT)));

        const auto savedUnits = context.textureUnits;
        // With unit 1 and uvSet 0, entry 1 becomes {true, 0}, and entry 0 keeps what an enclosing
        // node put there.
        context.textureUnits[static_cast<std::size_t>(unit)] = {true, uvSet_->getValue()};
        renderChild(0, context);
        context.textureUnits = savedUnits;

        glActiveTexture(glUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    context.stacks.popAttributes();
}

} // namespace zf
