#pragma once
// What the GL driver says about our calls: errors (an invalid enum, a bad operation) and
// warnings (undefined behaviour, deprecated or slow paths). With debugging on, every context
// we make is a debug context, and where the driver offers GL_KHR_debug its messages arrive
// through the debug-output callback, synchronously, while the call that caused them is still
// on the stack; without the extension, checkGlErrors() asks glGetError at the points where
// the caller knows what was drawing. Either way each message goes to one handler, with what
// the engine was doing then (a GlDebugWhere installed by whoever knows, for example the
// operator drawing and the frame time).
//
// Main thread only, like all GL calls.

#include <cstdint>
#include <functional>
#include <string>

namespace zf {

struct GlDebugMessage {
    bool error = false;  // a GL error; otherwise a driver warning
    std::string text;    // the driver's words, or the error's name from glGetError
    std::string where;   // what the engine was doing, or empty
    // "GL error: <text> (while <where>)"
    std::string line() const;
};

// The process-wide switch, set before the first context is made (the program's --gl-debug,
// every GL test).
void setGlDebug(bool on);
bool glDebugOn();

// Who hears the messages; answers the previous handler. The default one writes each
// distinct line once to stderr.
using GlDebugHandler = std::function<void(const GlDebugMessage&)>;
GlDebugHandler setGlDebugHandler(GlDebugHandler handler);

// Messages delivered since the process started: errors and warnings.
struct GlDebugCounts {
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
};
GlDebugCounts glDebugCounts();
// "GL debug: 2 errors and 0 warnings from the driver"
std::string glDebugSummary();

// Says what the engine is doing, asked only when a message arrives. One at a time: while it
// lives it replaces the one before, which is back afterwards.
class GlDebugWhere {
public:
    explicit GlDebugWhere(std::function<std::string()> describe);
    ~GlDebugWhere();
    GlDebugWhere(const GlDebugWhere&) = delete;
    GlDebugWhere& operator=(const GlDebugWhere&) = delete;

    std::string describe() const;

private:
    std::function<std::string()> describe_;
    GlDebugWhere* previous_;
};

// For the current context, just made: when debugging is on and the driver offers
// GL_KHR_debug, turns on synchronous debug output into the handler and answers true.
bool installGlDebugOutput();
// Takes the callback away again (before the context goes).
void removeGlDebugOutput();

// With debugging on and no callback in the current context: hands every error glGetError
// holds to the handler, as a message of its own. Where the callback is installed the driver
// has said them already.
void checkGlErrors();

// "GL_INVALID_ENUM" for an error code, or its number in hex.
std::string glErrorName(unsigned code);

} // namespace zf
