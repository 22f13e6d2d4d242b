#pragma once
// Splits the rows of an image among the processor's cores. Bitmap work is per pixel and rows
// are independent, so each thread takes a contiguous band of rows.

#include <algorithm>
#include <thread>
#include <vector>

namespace zf {

// How many threads bitmap work may use; 0 means one per core. Benchmarks set it to compare
// one thread against all.
inline int& bitmapThreadLimit()
{
    static int limit = 0;
    return limit;
}
inline void setBitmapThreads(int threads) { bitmapThreadLimit() = threads; }

// Below this many pixels the threads cost more than they save.
inline constexpr long parallelMinimumPixels = 64 * 1024;

// Calls rows(first, last) for bands of [0, height) on up to hardware_concurrency threads.
template <class RowBand>
void parallelRows(int width, int height, RowBand rows)
{
    const long pixels = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
    const int cores = static_cast<int>(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 8u));
    const int threads = bitmapThreadLimit() > 0 ? std::min(bitmapThreadLimit(), cores) : cores;
    if (threads == 1 || pixels < parallelMinimumPixels || height < 2) {
        rows(0, height);
        return;
    }
    const int bands = std::min(threads, height);
    std::vector<std::thread> workers;
    for (int b = 1; b < bands; ++b)
        workers.emplace_back([&, b] { rows(height * b / bands, height * (b + 1) / bands); });
    rows(0, height / bands);
    for (std::thread& t : workers)
        t.join();
}

} // namespace zf
