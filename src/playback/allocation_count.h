#pragma once
// How many heap allocations the program has made through operator new, counted by the
// replacement of the global allocation functions in allocation_count.cpp (linked in whenever
// this is called). C libraries that call malloc themselves (the GL driver) are not counted.

#include <cstdint>

namespace zf {

std::uint64_t heapAllocations();

} // namespace zf
