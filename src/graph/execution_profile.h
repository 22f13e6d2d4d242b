#pragma once
// Where a frame's time goes. While a profiler is installed, an operator executed through
// executeOperator() or pull(), and a clip root while it draws, reports when its own work
// starts and ends; the time between two reports belongs to the innermost operator at work.
// Values (floats, curves) are not reported one by one: their time goes to whoever pulled them.
// Without a profiler the cost is one test of a pointer.
//
// Main thread only: install a profiler between frames, never during precalculation, whose
// jobs pull on other threads.

namespace zf {

class Operator;

class ExecutionProfiler {
public:
    virtual ~ExecutionProfiler() = default;
    virtual void enter(Operator& op) = 0;
    virtual void leave(Operator& op) = 0;
};

// The installed profiler, or nullptr.
inline ExecutionProfiler* installedProfiler = nullptr;

// Reports `op` at work for as long as it lives.
class ProfileScope {
public:
    explicit ProfileScope(Operator& op) : profiler_(installedProfiler), op_(op)
    {
        if (profiler_)
            profiler_->enter(op_);
    }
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
