#include "render/gl_debug.h"

#include <cstdio>
#include <set>

#include "render/gl.h"
#include "render/gl_extensions.h"
#include "render/render_context.h"

namespace zf {

namespace {

bool debugOn = false;
GlDebugCounts counts;
GlDebugWhere* where = nullptr;

void printOnce(const GlDebugMessage& message)
{
    static std::set<std::string> said;
    const std::string line = message.line();
    if (said.insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}

GlDebugHandler& handler()
{
    static GlDebugHandler current = printOnce;
    return current;
}

std::string describeWhere();

void deliver(bool error, std::string text)
{
    ++(error ? counts.errors : counts.warnings);
    GlDebugMessage message{error, std::move(text), describeWhere()};
    if (handler())
        handler()(message);
}

void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* text,
                               const void*)
{
    // Notifications are the driver chatting (buffer placement, program linked); only errors
    // and what the driver thinks we should change are worth a line.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION)
        return;
    // A program that does not compile is said once by the code that builds it, with the
    // compiler's log and the operator's name, and then left out; the compiler's own message
    // would only say it again.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER)
        return;
    if (type == GL_DEBUG_TYPE_PUSH_GROUP || type == GL_DEBUG_TYPE_POP_GROUP || type == GL_DEBUG_TYPE_MARKER)
        return;
    std::string words = length >= 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == ' '))
        words.pop_back();
    deliver(type == GL_DEBUG_TYPE_ERROR, std::move(words));
}

} // namespace

namespace {

std::string describeWhere() { return where ? where->describe() : std::string(); }

} // namespace

std::string GlDebugMessage::line() const
{
    std::string out = error ? "GL error: " : "GL warning: ";
    out += text;
    if (!where.empty())
        out += " (while " + where + ")";
    return out;
}

void setGlDebug(bool on) { debugOn = on; }

bool glDebugOn() { return debugOn; }

GlDebugHandler setGlDebugHandler(GlDebugHandler next)
{
    GlDebugHandler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

GlDebugCounts glDebugCounts() { return counts; }

std::string glDebugSummary()
{
    const auto plural = [](std::uint64_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    return "GL debug: " + plural(counts.errors, "error") + " and " + plural(counts.warnings, "warning") +
           " from the driver";
}

GlDebugWhere::GlDebugWhere(std::function<std::string()> describe) : describe_(std::move(describe)), previous_(where)
{
    where = this;
}

GlDebugWhere::~GlDebugWhere()
{
    if (where == this)
        where = previous_;
}

std::string GlDebugWhere::describe() const { return describe_ ? describe_() : std::string(); }

bool installGlDebugOutput()
{
    if (!debugOn || !extensionSupported("GL_KHR_debug"))
        return false;
    glDebugMessageCallback(onDebugMessage, nullptr);
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous, so that the message arrives while the operator that caused it is drawing.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    return true;
}

void removeGlDebugOutput()
{
    glDisable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(nullptr, nullptr);
}

void checkGlErrors()
{
    const RenderContext* render = RenderContext::currentOrNull();
    if (!debugOn || !render || render->glDebugCallback)
        return;
    // glGetError answers one recorded error a call; a lost context would answer forever.
    for (int i = 0; i < 32; ++i) {
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR)
            break;
        deliver(true, glErrorName(code));
    }
}

std::string glErrorName(unsigned code)
{
    switch (code) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: break;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", code);
    return hex;
}

} // namespace zf
