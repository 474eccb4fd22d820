#include "platform/core/routine.hpp"

#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace hh {

long long WaitSteps(float seconds) {
    if (!(seconds > 0.0f)) return 1;
    const double steps = std::ceil(static_cast<double>(seconds) * 60.0 - 1e-3);
    return steps < 1.0 ? 1 : static_cast<long long>(steps);
}

namespace {

// Free lists of coroutine frames by size class (64, 128, ... 8192 bytes). Blocks are kept for
// reuse, so a routine started every climb costs no heap allocation after the first.
class FramePool {
public:
    static constexpr std::size_t kClasses = 8;

    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        std::vector<void*>& list = free_[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        list.reserve(16);
        return ::operator new(BlockSize(c));
    }

    void Free(void* p, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        try {
            free_[c].push_back(p);
        } catch (...) {
            ::operator delete(p);
        }
    }

    ~FramePool() {
        for (std::vector<void*>& list : free_)
            for (void* p : list) ::operator delete(p);
    }

private:
    static std::size_t BlockSize(std::size_t c) { return std::size_t{64} << c; }
    static std::size_t ClassOf(std::size_t size) {
        std::size_t c = 0;
        while (c < kClasses && BlockSize(c) < size) ++c;
        return c;
    }
    std::array<std::vector<void*>, kClasses> free_;
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { Pool().Free(p, size); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

}  // namespace hh
