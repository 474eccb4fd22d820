/*
 * Keeps count_ pointers in a ring starting at head_, so pushing and popping move indices rather
 * than elements.
 */
#include "effects/pool_queue.hpp"

#include <algorithm>
#include <cstddef>

namespace hh {

void PoolQueue::Reserve(int count) {
    if (count <= static_cast<int>(slots_.size())) return;
    std::vector<SceneObject*> grown(static_cast<std::size_t>(count), nullptr);
    // at() reads in queue order from the old head_, so the front lands in slot 0 and head_ can
    // restart there.
    for (int i = 0; i < count_; ++i) grown[static_cast<std::size_t>(i)] = at(i);
    slots_.swap(grown);
    head_ = 0;
}

void PoolQueue::PushBack(SceneObject* object) {
    if (count_ == static_cast<int>(slots_.size())) Reserve(std::max(1, 2 * count_));
    const int capacity = static_cast<int>(slots_.size());
    // With capacity 3, head_ 2 and two entries, the new one goes to slot 4 % 3 = 1.
    slots_[static_cast<std::size_t>((head_ + count_) % capacity)] = object;
    ++count_;
}

SceneObject* PoolQueue::PopFront() {
    if (count_ == 0) return nullptr;
    SceneObject* const front = slots_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % static_cast<int>(slots_.size());
    --count_;
    return front;
}

SceneObject* PoolQueue::at(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    return slots_[static_cast<std::size_t>((head_ + index) % static_cast<int>(slots_.size()))];
}

}  // namespace hh
