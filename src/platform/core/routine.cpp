#include "platform/core/routine.hpp"

#include <array>
#include <cmath>
#include <new>

namespace hh {

long long WaitSteps(float seconds) {
    if (!(seconds > 0.0f)) return 1;
    const double steps = std::ceil(static_cast<double>(seconds) * 60.0 - 1e-3);
    return steps < 1.0 ? 1 : static_cast<long long>(steps);
}

namespace {

// Free lists of coroutine frames by size class (64, 128, ... 8192 bytes). A freed block keeps
// the link to the next free one in its own first bytes, so giving a block back never allocates;
// blocks are kept for reuse, and the small classes are stocked up front, so a routine started
// during play costs no heap allocation even when more routines run at once than ever before.
class FramePool {
public:
    static constexpr std::size_t kClasses = 8;
    static constexpr std::size_t kStockedClasses = 4;  // up to 512 bytes: the game's routines
    static constexpr int kStock = 32;                  // blocks of each stocked class

    FramePool() {
        for (std::size_t c = 0; c < kStockedClasses; ++c)
            for (int i = 0; i < kStock; ++i) Push(c, ::operator new(BlockSize(c)));
    }

    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (FreeBlock* b = free_[c]) {
            free_[c] = b->next;
            return b;
        }
        return ::operator new(BlockSize(c));
    }

    void Free(void* p, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        Push(c, p);
    }

    ~FramePool() {
        for (FreeBlock*& head : free_) {
            while (head != nullptr) {
                FreeBlock* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void Push(std::size_t c, void* p) noexcept { free_[c] = ::new (p) FreeBlock{free_[c]}; }
    static std::size_t BlockSize(std::size_t c) { return std::size_t{64} << c; }
    static std::size_t ClassOf(std::size_t size) {
        std::size_t c = 0;
        while (c < kClasses && BlockSize(c) < size) ++c;
        return c;
    }
    std::array<FreeBlock*, kClasses> free_{};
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
