// The first-in, first-out queue of one effects pool: the front is the object handed out next,
// and a spawn moves it to the back. A ring over a vector that is sized at set-up, so taking
// the front and adding it back at the back never allocates (std::deque may, whenever its ends
// cross a block boundary).
#pragma once

#include <vector>

namespace hh {

class SceneObject;

class PoolQueue {
public:
    // Room for `count` objects without growing.
    void Reserve(int count);
    // Adds at the back; grows (and so allocates) only when the ring is full.
    void PushBack(SceneObject* object);
    // Takes the front object off; nullptr when the queue is empty.
    SceneObject* PopFront();

    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The object `index` places behind the front (0 is the front); nullptr out of range.
    SceneObject* at(int index) const;

private:
    std::vector<SceneObject*> slots_;  // the ring; [head_, head_ + count_) modulo its size
    int head_ = 0;
    int count_ = 0;
};

}  // namespace hh
