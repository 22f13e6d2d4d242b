#pragma once
// Every GL test program runs with GL debugging on (gl_debug_in_tests.cpp): a GL error or a
// driver warning fails the test that caused it, naming the operator where one was drawing.
// A test that means to provoke one takes the messages with a GlDebugCapture instead.

#include <vector>

#include "render/gl_debug.h"

namespace zf::test {

class GlDebugCapture {
public:
    GlDebugCapture()
        : previous_(setGlDebugHandler([this](const GlDebugMessage& message) { messages.push_back(message); }))
    {
    }
    ~GlDebugCapture() { setGlDebugHandler(std::move(previous_)); }
    GlDebugCapture(const GlDebugCapture&) = delete;
    GlDebugCapture& operator=(const GlDebugCapture&) = delete;

    std::vector<GlDebugMessage> messages;

private:
    GlDebugHandler previous_;
};

} // namespace zf::test
