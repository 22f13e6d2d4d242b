#include "render/gl_extensions.h"

#include <string>

#include "render/gl.h"

namespace zf {

bool extensionInList(std::string_view list, std::string_view name)
{
    if (name.empty())
        return false;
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

std::string_view missingGlRequirements()
{
    static std::string missing;
    missing.clear();
    // Shaders, glBlendFuncSeparate and glActiveTexture are OpenGL 2.0.
    if (epoxy_gl_version() < 20)
        missing += "OpenGL 2.0 (this GL offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10) + ")";
    if (!extensionSupported("GL_EXT_framebuffer_object")) {
        if (!missing.empty())
            missing += ", ";
        missing += "framebuffer objects (GL_EXT_framebuffer_object)";
    }
    return missing;
}

} // namespace zf
