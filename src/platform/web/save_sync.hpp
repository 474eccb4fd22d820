// When to store the data folder again. In the browser the data folder is an in-memory file
// system over IndexedDB: the game's writes (each an atomic replace) land in memory, and a store
// copies every file that changed to IndexedDB in one transaction, so the stored copy always
// holds whole files, the old ones or the new ones. A store runs asynchronously, between frames.
//
// The rule: after a frame in which a write completed, a store starts; a write that completes
// while a store is still running is followed by another store once it ends (the running one may
// have read the folder before the write). A failed store is tried again after a pause, since
// its writes are still not stored; it never retries every frame.
//
// Plain logic: the browser glue starts the store and reports its end; tests drive it directly.
#pragma once

#include <cstdint>
#include <functional>

namespace hh {

class SaveSync {
public:
    // Frames to wait after a failed store before the next try (one second).
    static constexpr int kRetryFrames = 60;

    // `startStore` begins one store and must later lead to exactly one StoreFinished call;
    // `completedWrites` is the process-wide count of completed writes. Everything written
    // since the process started counts as not stored yet.
    SaveSync(std::function<void()> startStore, std::function<std::uint64_t()> completedWrites);

    // Called after every frame: starts a store when one is due.
    void AfterFrame();
    // The store that was started last has ended.
    void StoreFinished(bool ok);

    bool storing() const { return storing_; }
    // True while some completed write is not yet known to be stored.
    bool unstored() const { return completedWrites_() != stored_; }
    // Failed stores so far.
    int failures() const { return failures_; }

private:
    std::function<void()> startStore_;
    std::function<std::uint64_t()> completedWrites_;
    std::uint64_t stored_ = 0;     // the write count covered by the last successful store
    std::uint64_t storingAt_ = 0;  // the write count when the running store started
    bool storing_ = false;
    int waitFrames_ = 0;  // after a failure, frames left before the next try
    int failures_ = 0;
};

}  // namespace hh
