#pragma once
// Owned GL objects. A handle holds one name of one kind and deletes it when it goes or is
// reset, so every texture, framebuffer, renderbuffer, shader, program and buffer of the render code
// has exactly one owner. Handles are move-only.
//
// GL objects belong to the context they were made in. A handle remembers its render context
// and deletes its name only while that context is the current one: when the context has been
// destroyed first, its objects went with it.

#include <cstdint>

#include "render/gl.h"

namespace zf {

enum class GlObjectKind { Texture, Framebuffer, Renderbuffer, Shader, Program, Buffer, Count };

// How many names of that kind handles hold right now: tests count them to find leaks.
int liveGlObjects(GlObjectKind kind);

class GlName {
public:
    GlName() = default;
    ~GlName() { reset(); }
    GlName(GlName&& other) noexcept;
    GlName& operator=(GlName&& other) noexcept;
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    // The name, 0 when none is held.
    GLuint get() const { return name_; }
    operator GLuint() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    // Deletes the held name (if its context is current) and holds none.
    void reset();

protected:
    GlName(GlObjectKind kind, GLuint name);

private:
    GlObjectKind kind_ = GlObjectKind::Texture;
    GLuint name_ = 0;
    std::uint64_t context_ = 0; // serial of the render context it was made in
};

// A name of one kind. create() makes a new object of that kind (shaders: createShader).
template <GlObjectKind Kind>
class GlObject : public GlName {
public:
    GlObject() = default;
    static GlObject create();

private:
    explicit GlObject(GLuint name) : GlName(Kind, name) {}
    friend GlObject<GlObjectKind::Shader> createShader(GLenum type);
};

using GlTexture = GlObject<GlObjectKind::Texture>;
using GlFramebuffer = GlObject<GlObjectKind::Framebuffer>;
using GlRenderbuffer = GlObject<GlObjectKind::Renderbuffer>;
using GlShader = GlObject<GlObjectKind::Shader>;
using GlProgram = GlObject<GlObjectKind::Program>;
using GlBuffer = GlObject<GlObjectKind::Buffer>;

template <>
GlTexture GlTexture::create();
template <>
GlFramebuffer GlFramebuffer::create();
template <>
GlRenderbuffer GlRenderbuffer::create();
template <>
GlProgram GlProgram::create();
template <>
GlBuffer GlBuffer::create();
GlShader createShader(GLenum type);

} // namespace zf
