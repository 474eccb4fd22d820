// Counts heap allocations by interposing the C allocator: malloc, calloc, realloc, the aligned
// forms and free, defined in the benchmark executable, take the place of the C library's for the
// whole process, so the count takes in Box2D's, SDL's, the GL driver's and the C++ runtime's
// (operator new calls malloc) as well as the game's own. Include it in exactly one source file
// of a benchmark executable (the functions may be defined only once), then read
// HeapAllocations() before and after the work.
//
// Counts are kept per thread: HeapAllocations() is what the calling thread asked for, so a
// driver's or a mixer's worker thread that allocates at its own pace does not land in the
// frame's figure. ProcessHeapAllocations() is every thread's.
//
// glibc only: the real allocator is reached through its __libc_* entry points.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace hh::bench {

struct HeapCounts {
    long long allocations = 0;  // malloc, calloc, realloc (a call that returns memory) and aligned forms
    long long frees = 0;        // free of a non-null pointer, and realloc to size 0
};

// Plain thread-locals of the executable: local-exec TLS, so reaching them never allocates.
inline thread_local long long t_allocations = 0;
inline thread_local long long t_frees = 0;
inline std::atomic<long long> g_allocations{0};

inline void CountAllocation() {
    ++t_allocations;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

inline long long HeapAllocations() { return t_allocations; }
inline long long HeapFrees() { return t_frees; }
inline HeapCounts ThreadHeapCounts() { return {t_allocations, t_frees}; }
inline long long ProcessHeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace hh::bench

extern "C" {

void* malloc(std::size_t size) noexcept {
    hh::bench::CountAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    hh::bench::CountAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    if (p != nullptr && size == 0) {
        ++hh::bench::t_frees;
    } else {
        hh::bench::CountAllocation();
    }
    return __libc_realloc(p, size);
}

void free(void* p) noexcept {
    if (p != nullptr) ++hh::bench::t_frees;
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    hh::bench::CountAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    hh::bench::CountAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    hh::bench::CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}

}  // extern "C"
