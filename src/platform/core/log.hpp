// The game's log. Every line goes to standard error, to the log file in the data folder (once
// one is attached) and to an in-memory list that tests and the state dump read.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Writes one line (no trailing newline needed).
    void Write(std::string_view line);

    // Starts copying lines to `path` (truncated first). Lines written before are copied too,
    // so nothing logged during start-up is missing from the file. Returns false when the file
    // cannot be opened; the log then keeps working without it.
    bool AttachFile(const std::string& path);

    // Stops echoing to standard error (tests keep their output readable with this).
    void SetEchoToStderr(bool echo) { echo_ = echo; }

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

    // True when some line equals `line` exactly.
    bool Contains(std::string_view line) const;

private:
    struct FileCloser {
        void operator()(std::FILE* f) const;
    };
    std::vector<std::string> lines_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    bool echo_ = true;
};

}  // namespace hh
