#pragma once
// Splits the rows of an image among the scheduler's threads. Bitmap work is per pixel and
// rows are independent, so any split into blocks of rows gives the same bytes.

#include <algorithm>

#include "graph/task_scheduler.h"

namespace zf {

// Below this many pixels the threads cost more than they save.
inline constexpr long parallelMinimumPixels = 64 * 1024;

// Calls rows(first, last) for blocks of [0, height), in parallel for large images.
template <class RowBand>
void parallelRows(int width, int height, RowBand rows)
{
    const long pixels = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
    const int threads = workerThreads();
    if (threads == 1 || pixels < parallelMinimumPixels || height < 2) {
        rows(0, height);
        return;
    }
    // A few blocks a thread, so that one slow block does not keep the others waiting.
    parallelFor(height, std::max(1, height / (threads * 4)), rows);
}

} // namespace zf
