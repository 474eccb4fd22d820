// Waiting routines: C++20 coroutines that a component starts and that suspend themselves for a
// timed wait, resuming in a later frame's routine phase.
//
//   Routine Blink() { co_await WaitSeconds{0.5f}; light.SetActive(false); }
//   StartRoutine(Blink());
//
// A wait of t seconds resumes after ceil(t * 60) fixed steps (at least one: a wait of 0 resumes
// in the next frame). A routine stops for good when its component's object goes inactive or is
// destroyed. Coroutine frames come from a size-class pool so steady play allocates nothing.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>

namespace hh {

struct WaitSeconds {
    float seconds = 0.0f;
};

// Resume in the next frame.
struct WaitFrame {};

// Fixed steps a wait of `seconds` lasts: at least 1, rounded up with a small tolerance so that
// 0.5 s is exactly 30 steps despite float error.
long long WaitSteps(float seconds);

class Routine {
public:
    struct promise_type {
        long long waitSteps = 0;  // steps to wait from the moment of suspension
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) {
            waitSteps = WaitSteps(w.seconds);
            return {};
        }
        std::suspend_always await_transform(WaitFrame) {
            waitSteps = 1;
            return {};
        }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

}  // namespace hh
