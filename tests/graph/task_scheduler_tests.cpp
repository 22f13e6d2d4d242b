/*
 * Checks that parallelFor covers its range and that TaskGroup waits for its tasks and passes on
 * their exceptions, with one thread and with two. The thread limit is a global setting, so each
 * test sets it back with 0, which stands for the number of cores.
 */
#include "graph/task_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zf {
namespace {

struct BlockCase {
    int count;
    int grain;
    int threads;
};

TEST(TaskSchedulerTest, BlocksCoverEveryIndexExactlyOnce)
{
    // Among the cases are no items at all, a remainder (7 items in grains of 3) and a grain larger
    // than the count (2000 for 513).
    const BlockCase cases[] = {{0, 1, 2}, {1, 1, 2}, {7, 3, 2}, {1000, 1, 2}, {1000, 64, 2}, {1000, 1, 1}, {513, 2000, 2}};
    for (const BlockCase& c : cases) {
        setWorkerThreads(c.threads);
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.count));
        std::atomic<bool> outside{false};
        auto blocks = [&](int first, int last) {
            // Blocks are half open and never empty, so a count of 0 must lead to no call.
            if (first < 0 || last > c.count || first >= last)
                outside = true;
            for (int i = first; i < last && i < c.count; ++i)
                seen[static_cast<std::size_t>(i)]++;
        };
        parallelFor(c.count, c.grain, blocks);
        setWorkerThreads(0);
        EXPECT_FALSE(outside) << c.count << " items, grain " << c.grain;
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(i)], 1) << "index " << i << " of " << c.count;
    }
}

TEST(TaskSchedulerTest, ThreadLimitIsKeptWithinTheCores)
{
    setWorkerThreads(1);
    EXPECT_EQ(workerThreads(), 1);
    setWorkerThreads(1000);
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    EXPECT_EQ(workerThreads(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    setWorkerThreads(0);
    EXPECT_EQ(workerThreads(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(TaskSchedulerTest, WaitCoversTasksThatTasksStarted)
{
    for (int threads : {1, 2}) {
        setWorkerThreads(threads);
        std::atomic<int> done{0};
        TaskGroup group;
        group.run([&] {
            for (int i = 0; i < 10; ++i)
                group.run([&] {
                    for (int j = 0; j < 10; ++j)
                        group.run([&] { ++done; });
                    ++done;
                });
            ++done;
        });
        group.wait();
        setWorkerThreads(0);
        // One outer task, 10 inside it and 100 inside those.
        EXPECT_EQ(done, 111) << threads << " threads";
    }
}

TEST(TaskSchedulerTest, WaitRethrowsWhatATaskThrew)
{
    for (int threads : {1, 2}) {
        setWorkerThreads(threads);
        TaskGroup group;
        // Even with one thread the exception must not leave run; it is kept for wait.
        group.run([] { throw std::runtime_error("out of memory"); });
        EXPECT_THROW(group.wait(), std::runtime_error) << threads << " threads";
        setWorkerThreads(0);
    }
}

} // namespace
} // namespace zf
