#include "render/gl_program.h"

#include <cstdio>
#include <utility>

#include "graph/basic_operator.h"
#include "graph/float_operator.h"

namespace zf {

namespace {

// The info log of a shader or a program, through the pair of GL calls for its kind.
template <class GetLength, class GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::string log(static_cast<std::size_t>(length), '\0');
    getLog(object, length, nullptr, log.data());
    return log.c_str();
}

void reportFailure(const std::string& owner, const char* what, const std::string& log)
{
    std::fprintf(stderr, "zentrofalk: the fragment program of %s failed to %s; it draws nothing.\n%s%s",
                 owner.c_str(), what, log.c_str(), !log.empty() && log.back() != '\n' ? "\n" : "");
}

} // namespace

void buildFragmentProgram(FragmentProgram& p, const std::vector<const char*>& sources, const std::string& owner)
{
    p.shader = createShader(GL_FRAGMENT_SHADER);
    glShaderSource(p.shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(p.shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(p.shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        reportFailure(owner, "compile", infoLog(p.shader, glGetShaderiv, glGetShaderInfoLog));
        p.failed = true;
        return;
    }
    GlProgram program = GlProgram::create();
    glAttachShader(program, p.shader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        reportFailure(owner, "link", infoLog(program.get(), glGetProgramiv, glGetProgramInfoLog));
        p.failed = true;
        return;
    }
    p.program = std::move(program);
}

bool programReady(FragmentProgram& program, const std::vector<const char*>& sources, const std::string& owner)
{
    if (program.needsBuild())
        buildFragmentProgram(program, sources, owner);
    return program.usable();
}

void bindTextureUnit(int unit, GLuint texture)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
}

void setUniformInt(GLuint program, const char* name, int value)
{
    glUniform1i(glGetUniformLocation(program, name), value);
}

void setUniformFloat(GLuint program, const char* name, FloatOperator* value)
{
    glUniform1f(glGetUniformLocation(program, name), value->getValue());
}

void setUniformFloat(GLuint program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

void setUniformVec4(GLuint program, const char* name, const float* values)
{
    glUniform4fv(glGetUniformLocation(program, name), 1, values);
}

void setUniformVec2Param(GLuint program, const char* name, Vector2FloatOperator* value)
{
    const Vector2 v = value->get();
    glUniform2f(glGetUniformLocation(program, name), v.x, v.y);
}

void setUniformVec4Param(GLuint program, const char* name, Vector4FloatOperator* value)
{
    const Vector4 v = value->get();
    const float values[4] = {v.x, v.y, v.z, v.w};
    glUniform4fv(glGetUniformLocation(program, name), 1, values);
}

void pushIdentity(GLenum mode)
{
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
}

void popMatrix(GLenum mode)
{
    glMatrixMode(mode);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawFullscreenQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

} // namespace zf
