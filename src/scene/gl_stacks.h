#pragma once
// GlStacks: how deep GL's attribute, modelview and texture matrix stacks are while a scene is
// walked. GL drivers give few levels (Mesa: 16 attribute pushes, 32 modelview and 10 texture
// matrices per unit); a push past the end fails, and its matching pop would then undo the
// enclosing node's state. Scene nodes push through this record, which refuses a push that
// would not fit, so a tree nested too deeply loses the state of its deepest nodes only.

#include <array>

#include "render/gl.h"

namespace zf {

class GlStacks {
public:
    // false, pushing nothing, when the stack is full.
    bool pushAttributes(GLbitfield mask);
    void popAttributes();
    // The modelview stack; the matrix mode must be GL_MODELVIEW.
    bool pushModelview();
    void popModelview();
    // The texture matrix stack of the active texture unit; the matrix mode must be GL_TEXTURE.
    // Units without a texture matrix refuse too.
    bool pushTexture();
    void popTexture();

    // Texture units whose texture matrix is tracked (GL gives every unit below
    // GL_MAX_TEXTURE_COORDS one; Mesa has 8).
    static constexpr int trackedUnits = 8;

private:
    struct Stack {
        int depth = -1; // -1 until read from GL at the first push
        int max = 0;
    };
    static bool push(Stack& stack, GLenum depthQuery, GLenum maxQuery);
    Stack* textureStack();

    Stack attributes_;
    Stack modelview_;
    std::array<Stack, trackedUnits> texture_;
};

} // namespace zf
