/*
 * Tells whether the OpenGL driver offers what the renderer needs and words the answer as a
 * message. The overloads without arguments ask the current context and hand the values to those
 * with arguments, which make no GL calls themselves. An empty string means that nothing is
 * missing.
 */
#include "render/gl_extensions.h"

#include <string>

#include "render/gl.h"

namespace zf {

bool extensionInList(std::string_view list, std::string_view name)
{
    if (name.empty())
        return false;
    // Only whole words count, so the search goes on after a partial hit: GL_EXT_texture is not
    // found in a list holding just GL_EXT_texture3D.
    for (std::size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const bool startsWord = at == 0 || list[at - 1] == ' ';
        const std::size_t after = at + name.size();
        const bool endsWord = after == list.size() || list[after] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool extensionSupported(std::string_view name)
{
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list && extensionInList(list, name);
}

std::string missingGlRequirements(int version, std::string_view extensions)
{
    // version is ten times the major number plus the minor, so 14 is reported as 1.4.
    std::string missing;
    // Shaders, glBlendFuncSeparate and glActiveTexture are OpenGL 2.0.
    if (version < 20)
        missing = "OpenGL 2.0 (it offers " + std::to_string(version / 10) + "." + std::to_string(version % 10) + ")";
    if (!extensionInList(extensions, "GL_EXT_framebuffer_object"))
        missing += std::string(missing.empty() ? "" : ", ") + "framebuffer objects (GL_EXT_framebuffer_object)";
    return missing;
}

std::string missingGlRequirements()
{
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return missingGlRequirements(epoxy_gl_version(), list ? list : "");
}

std::string glRequirementsProblem(const std::string& missing, int vertexTextureUnits)
{
    if (!missing.empty())
        return "the OpenGL driver lacks " + missing + ", which the demo needs";
    if (vertexTextureUnits <= 0)
        return noVertexTexturesMessage;
    return {};
}

std::string glRequirementsProblem()
{
    // Starts at 0 because a failed query leaves it untouched, which then counts as no vertex
    // textures.
    GLint units = 0;
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &units);
    return glRequirementsProblem(missingGlRequirements(), units);
}

} // namespace zf
