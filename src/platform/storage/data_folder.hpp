// The per-user data folder. Every file the game writes goes through WriteAtomic: the bytes go
// to a temporary file in the same folder, are flushed to disk, and the temporary file is
// renamed over the target. An interrupted write leaves the old file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// Raised when a file cannot be created, written or replaced.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolder {
public:
    // Stages of WriteAtomic, reported to the write hook (tests use it to fail or stop a write
    // at each point).
    enum class WriteStage { CreateTemp, WriteBytes, Flush, Rename };
    using WriteHook = std::function<void(WriteStage stage)>;

    // `path` is created (with its parents) if missing. No trailing separator is kept.
    explicit DataFolder(std::string path);

    // The default: $XDG_DATA_HOME/handhold, else $HOME/.local/share/handhold, else ./handhold-data.
    static std::string DefaultPath();

    // Creates `path` (with its parents) when it is missing, then says why the game could not
    // keep its files there ("not a folder", "cannot be created: ...", "cannot be read: ..."),
    // or nothing when it can. A folder that can be read but not written is usable: the game
    // then plays without saving.
    static std::optional<std::string> Unusable(const std::string& path);

    const std::string& Path() const { return path_; }

    // Full path of a file: the folder's path followed directly by `name`. Names are the
    // game's own constants and begin with "/" (for example "/zmain.dat").
    std::string FullPath(std::string_view name) const;

    // True when the folder exists and could be created / is a directory.
    bool Usable() const;

    bool Exists(std::string_view name) const;

    // The whole file, or nothing with `error` set to a reason.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name, std::string* error = nullptr) const;

    // Replaces `name` atomically with `bytes`. Throws StorageError on failure; the old file is
    // then untouched and no temporary file is left behind.
    void WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    void WriteAtomic(std::string_view name, std::string_view bytes) const;

    // Renames `name` to `newName` (both in this folder). Returns false on failure.
    bool Rename(std::string_view name, std::string_view newName) const;

    void SetWriteHook(WriteHook hook) { hook_ = std::move(hook); }

private:
    std::string path_;
    WriteHook hook_;
};

}  // namespace hh
