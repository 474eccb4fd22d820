// One copy of the game per data folder. The holder keeps an exclusive advisory lock (flock) on
// the lock file in the folder for as long as it runs; a second copy that finds the lock held
// touches nothing in the folder and says so. The kernel drops the lock when the holder's
// descriptor closes, so a copy that crashed or was killed never leaves the folder locked: only
// the lock counts, never whether the file exists.
//
// flock rather than fcntl record locks: a flock belongs to the open file, so two holders in one
// process (two engines of a test) keep each other out as two processes do, and closing some
// other descriptor of the same file cannot drop it.
//
// The lock file is never removed, not even by its holder: a copy could open it just before the
// unlink and then lock a name-less file while a third copy locks a fresh one.
#pragma once

#include <string>

namespace hh {

class DataFolderLock {
public:
    // In the data folder beside the saves; it stays empty.
    static constexpr const char* kFileName = "/handhold.lock";

    enum class State {
        Held,         // this object holds the folder
        Busy,         // another holder has it
        Unavailable,  // no lock can be had here (see why()); the game runs unlocked
    };

    // Tries once, without waiting. `folder` must exist.
    explicit DataFolderLock(std::string folder);
    ~DataFolderLock();  // releases the lock
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    bool busy() const { return state_ == State::Busy; }
    // Unavailable only: why ("handhold.lock: Read-only file system").
    const std::string& why() const { return why_; }
    const std::string& folder() const { return folder_; }

    // The sentence a copy that found the folder busy says, naming the folder.
    std::string BusyMessage() const;

private:
    std::string folder_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string why_;
};

}  // namespace hh
