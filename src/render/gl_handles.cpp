/*
 * Counts and releases GL names. Constructing from a nonzero name adds one to the counter of its
 * kind, reset() takes one off, and a move carries the name over with the counter unchanged. A name
 * is stamped with the serial of the render context current at its construction, and reset()
 * compares that stamp with the current serial before it calls GL.
 */
#include "render/gl_handles.h"

#include <utility>

#include "render/render_context.h"

namespace zf {

namespace {

// Process-wide: they count the GL names of every context alike, which is what leak checks ask.
int live[int(GlObjectKind::Count)] = {};

void deleteName(GlObjectKind kind, GLuint name)
{
    switch (kind) {
    case GlObjectKind::Texture: glDeleteTextures(1, &name); break;
    case GlObjectKind::Framebuffer: glDeleteFramebuffersEXT(1, &name); break;
    case GlObjectKind::Renderbuffer: glDeleteRenderbuffersEXT(1, &name); break;
    case GlObjectKind::Shader: glDeleteShader(name); break;
    case GlObjectKind::Program: glDeleteProgram(name); break;
    case GlObjectKind::Buffer: glDeleteBuffers(1, &name); break;
    case GlObjectKind::Count: break;
    }
}

std::uint64_t currentSerial()
{
    // Gives 0 when no render context is current, which reset() reads as a name it must not pass to
    // GL.
    const RenderContext* context = RenderContext::currentOrNull();
    return context ? context->serial() : 0;
}

} // namespace

int liveGlObjects(GlObjectKind kind) { return live[int(kind)]; }

GlName::GlName(GlObjectKind kind, GLuint name) : kind_(kind), name_(name), context_(currentSerial())
{
    // Name 0 means that nothing was created, so it is not counted; reset() skips it in the same
    // way.
    if (name_)
        ++live[int(kind_)];
}

GlName::GlName(GlName&& other) noexcept
    : kind_(other.kind_), name_(std::exchange(other.name_, 0)), context_(other.context_)
{
}

GlName& GlName::operator=(GlName&& other) noexcept
{
    if (this != &other) {
        // The old name has to go while kind_ and context_ still describe it.
        reset();
        kind_ = other.kind_;
        name_ = std::exchange(other.name_, 0);
        context_ = other.context_;
    }
    return *this;
}

void GlName::reset()
{
    if (!name_)
        return;
    // The count drops even when GL is not called.
    if (context_ != 0 && context_ == currentSerial())
        deleteName(kind_, name_);
    --live[int(kind_)];
    name_ = 0;
}

// One new name from a glGen* call.
template <class Generate>
GLuint generateOne(Generate generate)
{
    GLuint name = 0;
    generate(1, &name);
    return name;
}

template <>
GlTexture GlTexture::create()
{
    return GlTexture(generateOne(glGenTextures));
}

template <>
GlFramebuffer GlFramebuffer::create()
{
    return GlFramebuffer(generateOne(glGenFramebuffersEXT));
}

template <>
GlRenderbuffer GlRenderbuffer::create()
{
    return GlRenderbuffer(generateOne(glGenRenderbuffersEXT));
}

template <>
GlProgram GlProgram::create()
{
    return GlProgram(glCreateProgram());
}

template <>
GlBuffer GlBuffer::create()
{
    return GlBuffer(generateOne(glGenBuffers));
}

GlShader createShader(GLenum type) { return GlShader(glCreateShader(type)); }

} // namespace zf
