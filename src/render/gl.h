#pragma once
// OpenGL for the render code: every entry point through libepoxy, and GLU. Include this
// instead of any GL header.

#include <epoxy/gl.h>

#include <GL/glu.h>

namespace zf {

// Attribute groups saved around a pass (glPushAttrib). Every group the passes touch: the 20
// groups of GL_ALL_ATTRIB_BITS that GL 1.x defines.
inline constexpr GLbitfield allAttributeGroups = 0xFFFFF;
// What an effect pass changes around its fullscreen quad.
inline constexpr GLbitfield effectPassAttributes =
    GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT;
static_assert(effectPassAttributes == 0x45140);

} // namespace zf
