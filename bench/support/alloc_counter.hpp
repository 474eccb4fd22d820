// Counts heap allocations by replacing the global allocator. Include it in exactly one source
// file of a benchmark executable (the replaced operators may be defined only once), then read
// HeapAllocations() before and after the work.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace hh::bench {

inline std::atomic<long long> g_heapAllocations{0};

inline long long HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }

}  // namespace hh::bench

void* operator new(std::size_t n) {
    hh::bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    hh::bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// g++ 12 takes the replaced pair for a malloc/delete mismatch; they match by construction.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
