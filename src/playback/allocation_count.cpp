/*
 * Replaces the global operator new and delete so that requests are counted on their way to the C
 * allocator. Two helpers, one taking an explicit alignment, raise a shared atomic counter that
 * heapAllocations reads. Each delete here ends in std::free, so both helpers must keep to memory
 * that free accepts.
 */
#include "playback/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Process-wide, as the operator new it counts for.
std::atomic<std::uint64_t> allocations{0};

void* allocate(std::size_t size)
{
    // Counted before the attempt, so a failed request counts too; relaxed order suffices because
    // no other data hangs on the counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhaustion, so zero asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // Rounds up: size 20 at alignment 16 gives 35 / 16 * 16 = 32.
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace zf {

std::uint64_t heapAllocations() { return allocations.load(std::memory_order_relaxed); }

} // namespace zf

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so failure becomes null
    // here.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
