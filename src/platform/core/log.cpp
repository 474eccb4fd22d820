#include "platform/core/log.hpp"

#include <algorithm>

namespace hh {

namespace {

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
    std::rename(path.c_str(), (path + ".1").c_str());
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "w"));
    if (!f) return false;
    file_ = std::move(f);
    filePath_ = path;
    fileBytes_ = 0;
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
    file_.reset(std::fopen(filePath_.c_str(), "w"));
    fileBytes_ = 0;
    if (!file_) return;  // the log goes on in memory and on standard error
    fileBytes_ += PutLine(file_.get(), note);
    for (size_t i = first; i < lines_.size(); ++i) fileBytes_ += PutLine(file_.get(), lines_[i]);
}

bool Log::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace hh
