// The game's log. Every line goes to standard error, to the log file in the data folder (once
// one is attached) and to an in-memory list that tests and the state dump read.
#pragma once

#include <cstddef>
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

    // The log file of one run holds at most this many bytes (see AttachFile).
    static constexpr std::size_t kDefaultFileLimit = 1u << 20;

    // Starts copying lines to `path`. The file of the previous run, if any, is kept as
    // `path` + ".1" (replacing the one before it), so the log of a run that crashed survives
    // the next launch. Lines written before are copied too, so nothing logged during start-up
    // is missing from the file. Only a regular file is written: a link, a named pipe or a
    // device node at `path` is removed (the name only) and a fresh file made, so nothing is
    // written through it. Returns false, after a line saying why, when the file cannot be
    // opened; the log then keeps working without it. The caller holds the data folder's lock
    // (DataFolderLock) first: in a folder another copy holds, the rotation would move that
    // copy's live log aside.
    bool AttachFile(const std::string& path);

    // Bounds the file: when a line would take it past `bytes`, the file is rewritten with a
    // note and this run's newest lines that fill at most half of it, so a long run keeps its
    // end (where a crash shows) and the file never grows past `bytes`. In-memory lines are
    // all kept.
    void SetFileLimit(std::size_t bytes) { fileLimit_ = bytes; }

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
    // Rewrites the file from the newest lines (see SetFileLimit).
    void TrimFile();

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string filePath_;
    std::size_t fileBytes_ = 0;  // bytes in the file now
    std::size_t fileLimit_ = kDefaultFileLimit;
    bool echo_ = true;
};

}  // namespace hh
