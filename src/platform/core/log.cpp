#include "platform/core/log.hpp"

#include <algorithm>

namespace hh {

void Log::FileCloser::operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
}

Log::Log() { lines_.reserve(256); }
Log::~Log() = default;

void Log::Write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_.get());
        std::fputc('\n', file_.get());
        std::fflush(file_.get());
    }
}

bool Log::AttachFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "w"));
    if (!f) return false;
    for (const std::string& line : lines_) {
        std::fwrite(line.data(), 1, line.size(), f.get());
        std::fputc('\n', f.get());
    }
    std::fflush(f.get());
    file_ = std::move(f);
    return true;
}

bool Log::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace hh
