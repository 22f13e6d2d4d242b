#include "render/render_context.h"

#include <cstdio>
#include <cstdlib>

namespace zf {

namespace {

RenderContext* currentContext = nullptr;
std::uint64_t lastSerial = 0;

} // namespace

RenderContext::RenderContext() : serial_(++lastSerial) { makeCurrent(); }

RenderContext::~RenderContext()
{
    activeTarget.forget(activeTarget.active());
    pool.clear();
    if (currentContext == this)
        currentContext = nullptr;
}

void RenderContext::makeCurrent() { currentContext = this; }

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
