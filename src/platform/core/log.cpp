#include "platform/core/log.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hh {

namespace {

// Opens the log file for writing, empty: a regular file only, never through a link. Whatever
// else holds the name (a link, a named pipe, a device node: planted or left by accident) is
// unlinked, which removes only the name, and a fresh file is made; O_NONBLOCK keeps a pipe
// from holding the start-up until a reader comes. A folder of that name is refused. Returns
// -1 with `why` set on failure.
int OpenLogFile(const std::string& path, std::string& why) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The first try truncates a regular file in place; the second only creates.
        const int fd = ::open(path.c_str(), kFlags | (attempt == 0 ? O_TRUNC : O_EXCL), 0644);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                return fd;
            }
            ::close(fd);
        } else if (errno != ELOOP && errno != ENXIO) {
            why = std::strerror(errno);
            return -1;
        }
        if (attempt == 0 && ::unlink(path.c_str()) != 0) break;
    }
    why = "not a regular file, and it could not be removed";
    return -1;
}

// Writes one line and its newline; the bytes written.
std::size_t PutLine(std::FILE* f, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    return line.size() + 1;
}

}  // namespace

void Log::FileCloser::operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
}

Log::Log() { lines_.reserve(256); }
Log::~Log() = default;

void Log::Write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) PutLine(stderr, line);
    if (file_) {
        if (fileBytes_ + line.size() + 1 > fileLimit_) {
            TrimFile();  // the new line is among the lines it keeps
        } else {
            fileBytes_ += PutLine(file_.get(), line);
        }
        if (file_) std::fflush(file_.get());
    }
}

bool Log::AttachFile(const std::string& path) {
    // The previous run's file moves aside before this run's is opened (a missing one is fine).
    // rename moves a link itself, never what it points at. When it fails (a folder holds the
    // ".1" name) the old file is overwritten, and this run's log says so.
    std::string rotation;
    if (std::rename(path.c_str(), (path + ".1").c_str()) != 0 && errno != ENOENT)
        rotation = "log: the previous log could not be kept as " + path + ".1: " + std::strerror(errno);
    std::string why;
    const int fd = OpenLogFile(path, why);
    std::unique_ptr<std::FILE, FileCloser> f(fd >= 0 ? ::fdopen(fd, "w") : nullptr);
    if (!f) {
        if (fd >= 0) ::close(fd);
        if (!rotation.empty()) Write(rotation);
        Write("log: cannot write " + path + ": " + (why.empty() ? std::strerror(errno) : why));
        return false;
    }
    file_ = std::move(f);
    filePath_ = path;
    fileBytes_ = 0;
    if (!rotation.empty()) lines_.push_back(rotation);  // copied to the file below with the rest
    if (!rotation.empty() && echo_) PutLine(stderr, rotation);
    std::size_t total = 0;
    for (const std::string& line : lines_) total += line.size() + 1;
    if (total > fileLimit_) {
        TrimFile();
    } else {
        for (const std::string& line : lines_) fileBytes_ += PutLine(file_.get(), line);
    }
    if (file_) std::fflush(file_.get());
    return true;
}

void Log::TrimFile() {
    const std::string note = "log: earlier lines of this run were dropped to keep this file under " +
                             std::to_string(fileLimit_) + " bytes";
    // The newest lines that fit in half the limit, beside the note.
    const std::size_t budget = fileLimit_ / 2 > note.size() + 1 ? fileLimit_ / 2 - note.size() - 1 : 0;
    std::size_t used = 0;
    size_t first = lines_.size();
    while (first > 0 && used + lines_[first - 1].size() + 1 <= budget) used += lines_[--first].size() + 1;
    // The open file is emptied in place rather than opened again by name, so a link put in
    // its place during the run is never followed.
    fileBytes_ = 0;
    std::FILE* const f = file_.get();
    if (std::fflush(f) != 0 || ::ftruncate(::fileno(f), 0) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        file_.reset();  // the log goes on in memory and on standard error
        return;
    }
    fileBytes_ += PutLine(file_.get(), note);
    for (size_t i = first; i < lines_.size(); ++i) fileBytes_ += PutLine(file_.get(), lines_[i]);
}

bool Log::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace hh
