// The preference store: 32-bit integers under string keys, kept in one JSON file in the data
// folder ("prefs.json"). Changes are written (atomically) by Flush at the end of each frame in
// which a value changed; lazy changes wait for a later write (see SetInt). A damaged file is
// logged and kept aside as "prefs.json.damaged" (the copies of earlier damaged files move to
// ".damaged.1" and so on, kDamagedCopies in all); the store keeps every key whose value is a
// 32-bit integer and drops the others, one log line each (up to kMaxDropLines, then one line
// for the rest), and keeps at most kMaxKeys keys. A file larger than kMaxFileBytes or nested
// deeper than kMaxDepth is damaged as a whole: it is kept aside and the store starts empty.
// A file that exists but cannot be read is not damaged: it stays where it is, the store runs on
// defaults and never writes over it in this run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hh {

class DataFolder;
class Log;

class PreferenceStore {
public:
    static constexpr const char* kFileName = "/prefs.json";
    static constexpr const char* kDamagedName = "/prefs.json.damaged";
    static constexpr int kDamagedCopies = 5;

    // Bounds on what is read. The game's own file is one flat object of about ten keys, well
    // under 1 KiB; a file past any of these was not written by the game.
    // 1 MiB: a thousand times the real file, yet small enough that reading, parsing and
    // writing back what is kept costs nothing noticeable at start.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    // Levels of nesting, the top object being 1. The game writes 1; the bound keeps the JSON
    // library's recursive dump and destruction far from the stack's end.
    static constexpr int kMaxDepth = 64;
    // Keys kept from a file, the first in byte order of their names; the rest are dropped.
    static constexpr std::size_t kMaxKeys = 64;
    // Dropped values named one line each; any more are counted in one line.
    static constexpr int kMaxDropLines = 16;
    // A key or value shown in a log line is cut to this many bytes, then "...".
    static constexpr std::size_t kExcerptBytes = 40;

    PreferenceStore(DataFolder& folder, Log& log);

    bool HasKey(std::string_view key) const;
    // 0 when absent.
    std::int32_t GetInt(std::string_view key) const;
    // How soon a change must reach the disk. A durable change is written at the end of the
    // frame that made it. A lazy one (a value the game can do without after a crash, such as
    // which sound plays next) is kept in memory and written with the next durable change, at
    // the next scene switch or at exit (FlushAll), so it costs no disk write of its own.
    enum class Write { Durable, Lazy };
    void SetInt(std::string_view key, std::int32_t value, Write when = Write::Durable);
    void DeleteKey(std::string_view key);

    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }
    bool dirty() const { return dirty_; }
    // A lazy change is waiting for FlushAll (or for the next durable change).
    bool lazyPending() const { return lazyPending_; }

    // Writes the file if a durable change is waiting (lazy ones go along with it), through the
    // data folder's writer: on disk at once when it is synchronous, else soon after. A failed
    // write is logged (when the writer reports it) and retried at the next flush; it never
    // throws.
    void Flush();
    // Writes the file if any change is waiting, lazy ones included.
    void FlushAll();

    // For a caller that writes the file within a commit of its own (the data manager puts a
    // win's best height and dance party in the same commit as the save files): the file's new
    // content when any change is waiting, nothing when none is or the file must be left alone. The changes count as written from here; when the commit
    // fails, WriteFailed with the same hand-over makes them wait again as they did.
    struct Handover {
        std::string content;
        bool dirty = false;  // a durable change was waiting
        bool lazy = false;   // a lazy one was
    };
    std::optional<Handover> HandOver();
    void Written();
    void WriteFailed(const Handover& handover);

private:
    void Load();
    // Moves the file aside as the newest damaged copy; false when it could not be moved.
    bool KeepAside();
    std::string Content() const;

    DataFolder& folder_;
    Log& log_;
    std::map<std::string, std::int32_t, std::less<>> values_;
    bool dirty_ = false;        // a durable change waits for Flush
    bool lazyPending_ = false;  // a lazy change waits for FlushAll
    bool failureLogged_ = false;
    bool readFailed_ = false;  // the file could not be read: leave it alone
};

}  // namespace hh
