/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target, so a
 * reader of the name sees the old content or the new, not a half-written mix. WriteOutputFile runs
 * the steps in order: create, write, flush, close, then ReplaceWithTemp, which checks the target
 * before it renames. A failure after creation removes the temporary file.
 */
#include "platform/storage/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hh {

std::optional<std::string> UnreplaceableReason(const std::string& path) {
    struct stat st {};
    // lstat describes a link itself, not its target. Errors other than a missing name become the
    // reason, so an uncheckable path is refused.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string(std::strerror(errno));
    }
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return std::string("is a folder");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return std::string("is a device, not a regular file");
    if (S_ISFIFO(st.st_mode)) return std::string("is a named pipe, not a regular file");
    if (S_ISSOCK(st.st_mode)) return std::string("is a socket, not a regular file");
    return std::string("is not a regular file");
}

int CreateFreshFile(const std::string& temp) {
    // unlink never follows a link and fails on a folder (which O_EXCL then refuses).
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) return -1;
    // O_EXCL also covers a name that reappears after the unlink: the open fails instead of reusing
    // it.
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool ReplaceWithTemp(const std::string& temp, const std::string& path, std::string& error) {
    if (const std::optional<std::string> why = UnreplaceableReason(path)) {
        error = path + ": " + *why;
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".tmp";
    const int fd = CreateFreshFile(temp);
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    // write may take only part: if 4096 of 10000 bytes go, the next call starts at 4096 with 5904
    // left.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so a crash cannot leave the final name on data that never reached
    // the disk.
    ok = ok && ::fsync(fd) == 0;
    // Closed even after a failed write, and its result counts because close can report a late
    // write error.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        error = path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return ReplaceWithTemp(temp, path, error);
}

}  // namespace hh
