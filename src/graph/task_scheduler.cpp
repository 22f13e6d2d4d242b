#include "graph/task_scheduler.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#ifdef ZF_WITH_TBB
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>
#endif

namespace zf {

namespace {

int coreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Process-wide: oneTBB bounds every arena of the process at once, so the limit cannot be a
// project's.
int& threadLimit()
{
    static int limit = 0;
    return limit;
}

} // namespace

int workerThreads()
{
    const int limit = threadLimit();
    return limit > 0 ? std::min(limit, coreCount()) : coreCount();
}

#ifdef ZF_WITH_TBB

void setWorkerThreads(int threads)
{
    // A global_control bounds every arena of the process while it lives; the newest one wins.
    static std::optional<tbb::global_control> control;
    threadLimit() = std::max(threads, 0);
    control.reset();
    if (threads > 0)
        control.emplace(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
}

void parallelBlocks(int count, int grain, void (*body)(void*, int, int), void* context)
{
    if (count <= 0)
        return;
    if (workerThreads() == 1) {
        body(context, 0, count);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<int>(0, count, static_cast<std::size_t>(std::max(grain, 1))),
                      [&](const tbb::blocked_range<int>& r) { body(context, r.begin(), r.end()); });
}

struct TaskGroup::Impl {
    tbb::task_group group;
};

TaskGroup::TaskGroup() : impl_(std::make_unique<Impl>()) {}

TaskGroup::~TaskGroup()
{
    try {
        impl_->group.wait();
    } catch (...) {
        // Whoever wanted the result called wait(); a task's failure ends with the group.
    }
}

void TaskGroup::run(std::function<void()> task) { impl_->group.run(std::move(task)); }

void TaskGroup::wait() { impl_->group.wait(); }

#else

// Without oneTBB: a thread per block and per task. Slower to start, but the same calls run
// on several threads at once, which is what the race checks need to see.

void setWorkerThreads(int threads) { threadLimit() = std::max(threads, 0); }

void parallelBlocks(int count, int grain, void (*body)(void*, int, int), void* context)
{
    if (count <= 0)
        return;
    const int bands = std::max(1, std::min(workerThreads(), count / std::max(grain, 1)));
    std::vector<std::thread> workers;
    for (int b = 1; b < bands; ++b)
        workers.emplace_back([=] { body(context, count * b / bands, count * (b + 1) / bands); });
    body(context, 0, count / bands);
    for (std::thread& t : workers)
        t.join();
}

struct TaskGroup::Impl {
    std::mutex mutex;
    std::vector<std::thread> threads;
    std::exception_ptr failure;

    void runCatching(const std::function<void()>& task)
    {
        try {
            task();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    }
};

TaskGroup::TaskGroup() : impl_(std::make_unique<Impl>()) {}

TaskGroup::~TaskGroup()
{
    try {
        wait();
    } catch (...) {
    }
}

void TaskGroup::run(std::function<void()> task)
{
    if (workerThreads() == 1) {
        impl_->runCatching(task);
        return;
    }
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->threads.emplace_back([impl = impl_.get(), task = std::move(task)] { impl->runCatching(task); });
}

void TaskGroup::wait()
{
    for (;;) {
        std::vector<std::thread> started;
        {
            const std::lock_guard<std::mutex> lock(impl_->mutex);
            started.swap(impl_->threads);
        }
        if (started.empty())
            break;
        for (std::thread& t : started)
            t.join();
    }
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(impl_->mutex);
        std::swap(failure, impl_->failure);
    }
    if (failure)
        std::rethrow_exception(failure);
}

#endif

} // namespace zf
