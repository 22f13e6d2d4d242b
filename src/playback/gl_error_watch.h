#pragma once
// Names the operator at work when the GL driver reports an error or a warning: installed in a
// project's context as its profiler (graph/execution_profile.h), it keeps the stack of
// operators at work and tells the GL debug output (render/gl_debug.h) "#12 BitmapToRender at
// 3.200 s". Where the driver has no debug-output callback, it asks glGetError as each operator
// ends, so an error still lands on the operator that made it.
//
// A profiler installed for a frame (the timed run's) passes its reports on to this one.

#include <vector>

#include "graph/execution_profile.h"
#include "render/gl_debug.h"

namespace zf {

struct Project;

class GlErrorWatch : public ExecutionProfiler {
public:
    explicit GlErrorWatch(Project& project);
    ~GlErrorWatch() override;
    GlErrorWatch(const GlErrorWatch&) = delete;
    GlErrorWatch& operator=(const GlErrorWatch&) = delete;

    void enter(Operator& op) override;
    void leave(Operator& op) override;

    // "#12 BitmapToRender at 3.200 s"; "frame at 3.200 s" between operators.
    std::string describe() const;

private:
    Project& project_;
    std::vector<Operator*> stack_;
    GlDebugWhere where_;
};

} // namespace zf
