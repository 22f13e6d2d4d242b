#pragma once
// What every GPU effect shares: building a fragment program, setting its uniforms by name,
// and the quad that covers the whole destination.

#include <string>
#include <utility>
#include <vector>

#include "render/gl.h"
#include "render/gl_handles.h"

namespace zf {

class FloatOperator;
class Vector2FloatOperator;
class Vector4FloatOperator;

// A program of a vertex shader, a fragment shader or both; a stage without a shader runs the
// fixed function (an effect's fragment program reads gl_TexCoord[0] as the fullscreen quad
// sets it). Owned by its operator: the GL objects go when the operator does.
struct ShaderProgram {
    GlShader vertexShader;
    GlShader fragmentShader;
    GlProgram program;
    bool failed = false; // compile or link failed; reported once, and nothing is drawn with it

    bool needsBuild() const { return program == 0 && !failed; }
    bool usable() const { return program != 0; }
    // Deletes the shaders and the program, so that the next build starts afresh.
    void reset() { *this = ShaderProgram(); }
};

// What a ShaderProgram is made of: the texts of each stage (GLSL with its line ends; several
// are joined as they are, so a #version or #define line can go before a shared text; an
// empty list leaves the stage out) and attribute locations bound before linking.
struct ShaderSources {
    std::vector<const char*> vertex;
    std::vector<const char*> fragment;
    std::vector<std::pair<GLuint, const char*>> attributes;
};

// GLSL shared by the blurs (after a #version 120 line: the array constructor needs it): the
// input and glow uniforms and the nine tap weights, WT_NORMALIZE making them sum to one.
inline constexpr const char* gaussianTaps = R"glsl(uniform sampler2D inputTexture;
uniform float glowFactor;
const int NUMWT = 9;
const float Gauss[NUMWT] = float[NUMWT](0.93, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1);
const float WT_NORMALIZE = (1.0/(1.0+2.0*(0.93 + 0.8 + 0.7 + 0.6 + 0.5 + 0.4 + 0.3 + 0.2 + 0.1)));
)glsl";

// Compiles and links; a failure is reported once on stderr with the driver's log, naming
// `owner` and the stage, and leaves the program 0 and `failed` set.
void buildShaderProgram(ShaderProgram& program, const ShaderSources& sources, const std::string& owner);

// Builds the program the first time (a failure is reported once); true when it can draw. The
// sources are kept by the caller and the owner is a plain string, so that the check before
// every pass allocates nothing.
bool programReady(ShaderProgram& program, const ShaderSources& sources, const char* owner);

// Binds `texture` to texture unit `unit` and enables 2-D texturing there; unit `unit` stays
// the active one.
void bindTextureUnit(int unit, GLuint texture);

// The active texture unit of when it was made, active again when it goes (or at restore()).
class ActiveTextureUnitGuard {
public:
    ActiveTextureUnitGuard() { glGetIntegerv(GL_ACTIVE_TEXTURE, &saved_); }
    ~ActiveTextureUnitGuard() { restore(); }
    ActiveTextureUnitGuard(const ActiveTextureUnitGuard&) = delete;
    ActiveTextureUnitGuard& operator=(const ActiveTextureUnitGuard&) = delete;

    void restore() const { glActiveTexture(static_cast<GLenum>(saved_)); }

private:
    GLint saved_ = GL_TEXTURE0;
};

// Set on the program in use, the location looked up by name at every call.
void setUniformInt(GLuint program, const char* name, int value);
void setUniformFloat(GLuint program, const char* name, FloatOperator* value);
void setUniformFloat(GLuint program, const char* name, float value);
void setUniformVec4(GLuint program, const char* name, const float* values);
void setUniformVec2Param(GLuint program, const char* name, Vector2FloatOperator* value);
void setUniformVec4Param(GLuint program, const char* name, Vector4FloatOperator* value);

// Pushes the matrix stack `mode` and loads the identity into it.
void pushIdentity(GLenum mode);
// Pops the matrix stack `mode`, then makes the modelview matrix current again.
void popMatrix(GLenum mode);

// Texture (0, 0) to (1, 1) over positions (-1, -1) to (1, 1), one GL_QUADS primitive: with
// identity matrices and a -1..1 orthographic projection it covers the whole destination.
void drawFullscreenQuad();

} // namespace zf
