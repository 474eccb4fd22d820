#include "platform/storage/data_folder_lock.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace hh {

DataFolderLock::DataFolderLock(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
#ifdef __EMSCRIPTEN__
    // A browser tab's folder is its own in-memory copy of the stored saves: there is no second
    // process to keep out, and the file would only be stored with the saves.
    state_ = State::Held;
#else
    const std::string path = folder_ + kFileName;
    const char* const name = kFileName + 1;
    // Read-only is enough for flock, and lets a lock file that lost its write permission still
    // serve. O_NOFOLLOW: a link planted under the name is never followed to lock (or create)
    // some other file; O_NONBLOCK: a named pipe there does not hold the start-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        why_ = std::string(name) + ": " + (errno == ELOOP ? "a symbolic link" : std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why_ = std::string(name) + ": not a regular file";
        ::close(fd);
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // EWOULDBLOCK: someone holds it. Anything else (ENOLCK on some network file systems):
        // no lock can be had here at all.
        if (errno == EWOULDBLOCK) {
            state_ = State::Busy;
        } else {
            why_ = std::string(name) + ": " + std::strerror(errno);
        }
        ::close(fd);
        return;
    }
    fd_ = fd;
    state_ = State::Held;
#endif
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open file drops the lock
}

std::string DataFolderLock::BusyMessage() const {
    return "data folder " + folder_ + " is in use by another copy of the game (close that one first, or give this one its own --data-dir)";
}

}  // namespace hh
