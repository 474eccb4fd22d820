/*
 * Compares the count of completed writes with the count last stored, and starts a store after a
 * frame when they differ.
 */
#include "platform/web/save_sync.hpp"

#include <utility>

namespace hh {

SaveSync::SaveSync(std::function<void()> startStore, std::function<std::uint64_t()> completedWrites)
    : startStore_(std::move(startStore)), completedWrites_(std::move(completedWrites)) {}

void SaveSync::AfterFrame() {
    if (storing_) return;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    const std::uint64_t writes = completedWrites_();
    if (writes == stored_) return;
    storing_ = true;
    // Taken before the store begins: if it starts at 5 writes and a sixth lands meanwhile, success
    // sets stored_ to 5 and the next frame stores again.
    storingAt_ = writes;
    startStore_();
}

void SaveSync::StoreFinished(bool ok) {
    if (!storing_) return;  // not ours: nothing was started
    storing_ = false;
    if (ok) {
        stored_ = storingAt_;
    } else {
        ++failures_;
        waitFrames_ = kRetryFrames;
    }
}

}  // namespace hh
