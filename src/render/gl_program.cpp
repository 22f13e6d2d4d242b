/*
 * Turns GLSL texts into linked programs and holds the small fixed-function helpers that passes
 * draw with. programReady() is the check before a pass: it builds on first use through
 * buildShaderProgram(), which compiles the stages that have text, links them and records success
 * or failure in the ShaderProgram. Failures go to stderr with the driver's log and come back as
 * empty handles. The uniform setters need the program to be in use already, and pushIdentity() and
 * popMatrix() must be paired for the same stack.
 */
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
    // GL's length counts the terminating null, so going through c_str() drops it from the result.
    return log.c_str();
}

void reportFailure(const std::string& owner, const char* stage, const char* what, const std::string& log)
{
    std::fprintf(stderr, "zentrofalk: the %s program of %s failed to %s; it draws nothing.\n%s%s", stage, owner.c_str(), what,
                 log.c_str(), !log.empty() && log.back() != '\n' ? "\n" : "");
}

const char* stageName(GLenum type) { return type == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

// A compiled shader of `type`, or an empty handle after reporting the failure.
GlShader compileShader(GLenum type, const std::vector<const char*>& sources, const std::string& owner)
{
    GlShader shader = createShader(type);
    // The null length array tells GL that the texts end at their null characters.
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    reportFailure(owner, stageName(type), "compile", infoLog(shader.get(), glGetShaderiv, glGetShaderInfoLog));
    // The local handle deletes the rejected shader on return, after its log has been read.
    return {};
}

// Links the attached shaders after binding the attribute locations; an empty handle after
// reporting a failure. `stage` names the program in the message.
GlProgram linkProgram(std::initializer_list<GLuint> shaders, const std::vector<std::pair<GLuint, const char*>>& attributes,
                      const char* stage, const std::string& owner)
{
    GlProgram program = GlProgram::create();
    // A stage left out arrives here as 0 and is not attached, so the fixed function runs in its
    // place.
    for (GLuint shader : shaders)
        if (shader)
            glAttachShader(program, shader);
    // GL applies attribute bindings at link time, so they have to be set before glLinkProgram.
    for (const auto& [location, name] : attributes)
        glBindAttribLocation(program, location, name);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return program;
    reportFailure(owner, stage, "link", infoLog(program.get(), glGetProgramiv, glGetProgramInfoLog));
    return {};
}

} // namespace

void buildShaderProgram(ShaderProgram& p, const ShaderSources& sources, const std::string& owner)
{
    // Also clears `failed`, so calling this directly tries again after an earlier failure.
    p.reset();
    bool compiled = true;
    if (!sources.vertex.empty()) {
        p.vertexShader = compileShader(GL_VERTEX_SHADER, sources.vertex, owner);
        compiled = compiled && p.vertexShader;
    }
    // A vertex shader that failed skips this stage and the link, so one build reports one failure
    // at most.
    if (compiled && !sources.fragment.empty()) {
        p.fragmentShader = compileShader(GL_FRAGMENT_SHADER, sources.fragment, owner);
        compiled = compiled && p.fragmentShader;
    }
    if (compiled)
        p.program = linkProgram({p.vertexShader.get(), p.fragmentShader.get()}, sources.attributes,
                                sources.fragment.empty() ? "vertex" : "shader", owner);
    // With `failed` set, needsBuild() stays false and programReady() does not compile the same
    // texts again at the next pass.
    p.failed = !p.program;
}

bool programReady(ShaderProgram& program, const ShaderSources& sources, const char* owner)
{
    if (program.needsBuild())
        buildShaderProgram(program, sources, owner);
    return program.usable();
}

void bindTextureUnit(int unit, GLuint texture)
{
    // The unit is chosen first because both the binding and the enable belong to the active unit:
    // unit 2 selects GL_TEXTURE0 + 2.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
}

// `program` serves only to find the location; glUniform writes to the program in use, so the two
// must be the same. A name the linked program does not have gives location -1, which GL ignores
// without an error. The other setters work the same way.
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

// Leaves `mode` as the current matrix mode, so a caller can go on to load a projection straight
// into the pushed matrix.
void pushIdentity(GLenum mode)
{
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
}

// Selects the stack again before popping, since the code in between may have switched to another
// one.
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
