// Linked into every test program that draws: GL debugging on from the start, and whatever the
// driver reports fails the running test.

#include <gtest/gtest.h>

#include "render/gl_debug.h"

namespace {

const bool glDebugInTests = [] {
    zf::setGlDebug(true);
    zf::setGlDebugHandler([](const zf::GlDebugMessage& message) { ADD_FAILURE() << message.line(); });
    return true;
}();

} // namespace
