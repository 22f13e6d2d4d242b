#include "render/render_context.h"

#include <cstdio>
#include <cstdlib>

#include "render/frame.h"
#include "render/gl_debug.h"

namespace zf {

namespace {

// Which context is current follows the GL context that is, itself process-wide state.
RenderContext* currentContext = nullptr;
std::uint64_t lastSerial = 0; // serials tell contexts apart over the whole process

} // namespace

RenderContext::RenderContext() : glDebugCallback(installGlDebugOutput()), serial_(++lastSerial) {}

RenderContext::~RenderContext()
{
    activeTarget.forget(activeTarget.active());
    pool.clear();
    readbackTarget.reset();
    if (glDebugCallback)
        removeGlDebugOutput();
    if (currentContext == this)
        currentContext = nullptr;
}

RenderContext::Scope::Scope(RenderContext& context) : previous_(currentContext) { currentContext = &context; }

RenderContext::Scope::~Scope() { currentContext = previous_; }

RenderContext* RenderContext::currentOrNull() { return currentContext; }

RenderContext& RenderContext::current()
{
    if (!currentContext) {
        std::fputs("zentrofalk: render code ran without a GL context\n", stderr);
        std::abort();
    }
    return *currentContext;
}

} // namespace zf
