#pragma once
// Where a frame's time goes. While a profiler is installed in a project's context (its
// DemoContext::profiler), an operator of that project executed through
// executeOperator() or pull(), and a clip root while it draws, reports when its own work
// starts and ends; the time between two reports belongs to the innermost operator at work.
// Values (floats, curves) are not reported one by one: their time goes to whoever pulled them.
// Without a profiler the cost is one test of a pointer.
//
// Main thread only: install a profiler between frames, never during precalculation, whose
// jobs pull on other threads. Each project has its own, so profiling one leaves another alone.

namespace zf {

class Operator;

class ExecutionProfiler {
public:
    virtual ~ExecutionProfiler() = default;
    virtual void enter(Operator& op) = 0;
    virtual void leave(Operator& op) = 0;
};

// Reports `op` at work, to its context's profiler, for as long as it lives.
class ProfileScope {
public:
    explicit ProfileScope(Operator& op); // inline, in graph/operator.h
    ~ProfileScope()
    {
        if (profiler_)
            profiler_->leave(op_);
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    ExecutionProfiler* profiler_;
    Operator& op_;
};

} // namespace zf
