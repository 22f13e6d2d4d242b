#pragma once
// Precalculation on several threads. The bitmaps, meshes and splines under a project's roots
// are computed on the scheduler, each as soon as those it reads are done, while the main
// thread works through the roots in their order, executing each and drawing the progress
// display between them. waitForRoot(i) returns once every job under root i has finished, so
// the main thread finds them computed and only reads them.
//
// A job is a bitmap, mesh or spline operator whose sources are all jobs or values (floats,
// vectors, curves, adapters, arrays) that keep no state and read no job. Those values are
// computed on the main thread before any job starts, so the jobs only read them. Everything
// else (a bitmap drawn from a render operator, a value a follower drives) is left to the main
// thread, in the order it would have anyway. The result is the same graph state as computing
// the roots one after another.

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace zf {

class Operator;
class TaskGroup;

class PrecalculationJobs {
public:
    // Finds the jobs under `roots`, computes the values they read and starts the jobs that
    // read no other job. Main thread; time is set.
    explicit PrecalculationJobs(std::span<Operator* const> roots);
    // Waits for every job still running.
    ~PrecalculationJobs();
    PrecalculationJobs(const PrecalculationJobs&) = delete;
    PrecalculationJobs& operator=(const PrecalculationJobs&) = delete;

    // Returns once every job under roots 0 to `root` has run, working on jobs meanwhile.
    // Rethrows an exception a job threw.
    void waitForRoot(std::size_t root);

    std::size_t jobCount() const { return jobs_.size(); }

private:
    struct Job {
        Operator* op;
        std::size_t root;                // the first root it is under
        std::vector<std::size_t> readers; // jobs that read this one
        std::atomic<int> waitingFor{0};   // jobs this one reads that have not finished
    };

    void start(std::size_t job);

    std::vector<Job> jobs_;
    std::vector<std::unique_ptr<TaskGroup>> groups_; // per root, for the roots that have jobs
    std::size_t waitedUpTo_ = 0;                      // roots below this are done
};

} // namespace zf
