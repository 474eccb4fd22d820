#include "app/frame_pacer.hpp"

namespace hh {

bool FramePacer::Due(double nowMs) {
    if (!started_) {
        started_ = true;
        next_ = nowMs + frameMs_;
        return true;
    }
    if (nowMs < next_ - kSlackMs) return false;
    next_ += frameMs_;
    if (next_ < nowMs) next_ = nowMs + frameMs_;  // over a frame late: start again from now
    return true;
}

}  // namespace hh
