#pragma once
// The one task scheduler for CPU work: the row blocks of a bitmap pass and the operators that
// precalculation computes side by side. It runs on oneTBB's worker threads; a build without
// oneTBB (the ThreadSanitizer build, because Debian's oneTBB is not instrumented and the
// sanitizer cannot see its hand-overs) runs the same calls on plain threads.
//
// Only work inside one operator, or operators that share nothing not yet computed, runs here:
// the graph itself is evaluated on the main thread.
//
// A thread that waits (at the end of parallelFor, in TaskGroup::wait) may run other tasks
// meanwhile, so never wait while holding a lock that another task may take.

#include <functional>
#include <memory>

namespace zf {

// How many threads CPU work may use, the caller's included; 0 (the default) means every
// core. Benchmarks and tests compare one thread against two. Call it from the main thread
// while nothing runs on the scheduler.
void setWorkerThreads(int threads);
// The number of threads CPU work uses now (at least 1).
int workerThreads();

// Calls body(context, first, last) for blocks [first, last) covering [0, count), each at
// least `grain` long where count allows, on up to workerThreads() threads; returns when all
// have run. Blocks are disjoint, so a body that writes only its own rows needs no lock.
void parallelBlocks(int count, int grain, void (*body)(void* context, int first, int last), void* context);

// The same for any callable taking (first, last).
template <class Blocks>
void parallelFor(int count, int grain, Blocks& blocks)
{
    parallelBlocks(count, grain, [](void* c, int first, int last) { (*static_cast<Blocks*>(c))(first, last); },
                   &blocks);
}

// Tasks run on the scheduler. wait() takes part in the work until every task run so far,
// and every task those run, has finished, then rethrows the first exception one threw.
class TaskGroup {
public:
    TaskGroup();
    ~TaskGroup(); // waits for what still runs
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    void run(std::function<void()> task);
    void wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zf
