#pragma once
// Whether the GL names an extension, as a whole word of its space-separated list.

#include <string>
#include <string_view>

namespace zf {

// True when `name` is one of the words of `list`: "GL_ARB_multisample" is found in
// "GL_ARB_multitexture GL_ARB_multisample GL_EXT_bgra" but not in "GL_ARB_multisample_extra".
bool extensionInList(std::string_view list, std::string_view name);

// The test against the current context's GL_EXTENSIONS string; false without one.
bool extensionSupported(std::string_view name);

// What the render code needs of a GL that reports `version` (major * 10 + minor) and the
// extension list `extensions`, as one line naming each missing piece; empty when it has all.
std::string missingGlRequirements(int version, std::string_view extensions);

// The same for the current context.
std::string missingGlRequirements();

// Shown as it stands when the GL has no vertex texture units.
inline constexpr const char* noVertexTexturesMessage =
    "Sorry, your graphics card is not OpenGL 2.0 compatible. \n(No vertex texture image units are available.)";

// The one message every run gives for a GL that lacks what the demo needs: `missing` as
// missingGlRequirements names it, then the vertex textures; empty when it has everything.
std::string glRequirementsProblem(const std::string& missing, int vertexTextureUnits);
// The same for the current context.
std::string glRequirementsProblem();

} // namespace zf
