// The static `instance` pointer of a component that exists once (the singleton the game reaches
// by class name). The component sets it at its creation step with SetInstance(this); when that
// component is destroyed the pointer is cleared, so it never dangles into a dead scene.
#pragma once

namespace hh {

template <class T>
class StaticInstance {
public:
    static inline T* instance = nullptr;

protected:
    StaticInstance() = default;
    StaticInstance(const StaticInstance&) {}  // a copy is a new component: it is not the instance
    StaticInstance& operator=(const StaticInstance&) { return *this; }
    ~StaticInstance() {
        if (owner_ == this) {
            instance = nullptr;
            owner_ = nullptr;
        }
    }

    void SetInstance(T* self) {
        instance = self;
        owner_ = this;
    }

private:
    // The base sub-object of the current instance; compared by address only, so clearing
    // never needs a cast on a half-destroyed object.
    static inline const StaticInstance* owner_ = nullptr;
};

}  // namespace hh
