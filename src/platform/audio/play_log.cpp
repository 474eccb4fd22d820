/*
 * Overwrites ring slots in place and reads them back by age.
 */
#include "platform/audio/play_log.hpp"

namespace hh {

void PlayLog::Add(long long frame, const char* op, const std::shared_ptr<AudioClip>& clip, float pitch, bool oneShot) {
    PlayRecord& r = ring_[static_cast<size_t>(next_)];
    r.frame = frame;
    r.op = op;
    r.clip = clip;  // a reference count, no allocation
    r.pitch = pitch;
    r.oneShot = oneShot;
    next_ = (next_ + 1) % kCapacity;
    if (size_ < kCapacity) ++size_;
}

const PlayRecord& PlayLog::at(int i) const {
    if (i < 0 || i >= size_) return none_;
    // In a full ring the next slot to overwrite is the oldest: with next_ at 3, at(0) reads slot 3
    // and at(255) slot 2.
    const int oldest = size_ < kCapacity ? 0 : next_;
    return ring_[static_cast<size_t>((oldest + i) % kCapacity)];
}

}  // namespace hh
