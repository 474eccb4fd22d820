// The per-user data folder. Every file the game writes goes through WriteAtomic or WriteTogether:
// the bytes go to a temporary file in the same folder ("<name>.tmp-XXXXXX"), are flushed to
// disk, and the temporary file is renamed over the target; the folder is then synced so that
// the rename itself survives a power cut. An interrupted write leaves the old file or the new
// one, never a mix.
//
// WriteTogether replaces several files as one commit: every temporary file is written and
// synced first, then a small commit record naming them (kCommitRecord, itself written
// atomically) marks the commit as decided, then the renames, then the record goes. Recover, run
// at start-up before anything reads a file, completes a commit whose record is whole and whose
// files are all either still waiting in their temporary file or already in place, and discards
// any other. So after a kill at any moment the files show all of the old contents or all of
// the new ones.
//
// Submit hands a commit to the folder's SaveWriter instead: with WriteInBackground on, its
// writes and fsyncs run on the writer's thread while the frame goes on, in the order the commits
// were handed over. Everything else that touches the files (Read, WriteAtomic, WriteTogether,
// Rename, Recover, a new write hook) first waits for the writer to be done, so nothing reads a
// file the writer is replacing and no write overtakes an earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Log;
class SaveWriter;

// Raised when a file cannot be created, written or replaced. `code()` is the errno behind it
// (EROFS, ENOSPC, ...), 0 when there is none.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    StorageError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_ = 0;
};

class DataFolder {
public:
    // The commit record of WriteTogether. Nothing else uses this name.
    static constexpr const char* kCommitRecord = "/commit.json";

    // Steps of a write, reported to the write hook just before each is done (tests use it to
    // fail or stop a write at every point). WriteAtomic reports CreateTemp, WriteBytes, Flush,
    // Rename, SyncFolder. WriteTogether reports CreateTemp, WriteBytes and Flush per file, the
    // five steps of the commit record's WriteAtomic, Rename per file, SyncFolder, RemoveRecord.
    enum class WriteStage { CreateTemp, WriteBytes, Flush, Rename, SyncFolder, RemoveRecord };
    using WriteHook = std::function<void(WriteStage stage)>;

    struct NamedBytes {
        std::string name;  // "/zlev.dat"
        std::vector<std::uint8_t> bytes;
    };

    // `path` is created (with its parents) if missing. No trailing separator is kept. Writes
    // are synchronous until WriteInBackground.
    explicit DataFolder(std::string path);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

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

    // No file of the game comes near this: the saves are a few KiB, the preferences less.
    static constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

    // The whole file, or nothing with `error` set to a reason. Only a regular file is read (a
    // named pipe or a device is refused at once, never waited on), and one larger than
    // `maxBytes` is refused.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name, std::string* error = nullptr,
                                                  std::size_t maxBytes = kMaxReadBytes) const;

    // Replaces `name` atomically with `bytes`. Throws StorageError on failure; the old file is
    // then untouched and no temporary file is left behind. (One exception: when only the
    // folder's sync after the rename fails, the new file is in place but the error is still
    // raised, since the rename may not survive a power cut.)
    void WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    void WriteAtomic(std::string_view name, std::string_view bytes) const;

    // Replaces every file of `files` (distinct names) as one commit. Throws StorageError on
    // failure. A failure before the commit record is in place leaves every old file untouched
    // and no temporary file; a failure after it leaves the record and the waiting temporary
    // files, and the commit is completed by the next write or the next start (Recover).
    void WriteTogether(const std::vector<NamedBytes>& files) const;

    // Hands `files` over to the writer as one commit (WriteTogether's rules). `done` runs on
    // this thread with the outcome (nullptr, or the error WriteTogether would have thrown):
    // at once when the writer is synchronous, else at a later CollectWrites or FinishWrites.
    using WriteDone = std::function<void(const StorageError* error)>;
    void Submit(std::vector<NamedBytes> files, WriteDone done) const;
    // Runs the done callbacks of the commits the writer has finished, in order; never waits.
    void CollectWrites() const;
    // Waits for every commit handed over, then collects. The exit's last word.
    void FinishWrites() const;
    // True while a commit handed over is not finished.
    bool WritesBusy() const;
    // Waits for the writer to finish what it was handed, without hearing the outcomes (they
    // come with the next CollectWrites). A no-op on the writer's own thread.
    void WaitForWriter() const;
    // Gives the writer a thread of its own (where there are threads): Submit then returns at
    // once. Waits for the writer first.
    void WriteInBackground(bool on);
    bool writesInBackground() const;

    // Start-up, before anything reads a file: completes or discards an interrupted
    // WriteTogether and removes stale temporary files of the record and of `ownNames`. Each
    // thing done is logged (when a log is attached) in one line. Only the holder of the
    // folder's lock (DataFolderLock) may: another copy's commit may be under way.
    void Recover(std::initializer_list<std::string_view> ownNames) const;

    // Removes the temporary files that a killed write of one of `names` left behind
    // ("/zmain.dat" -> "zmain.dat.tmp-XXXXXX"); returns how many went. Files of other names
    // are left alone.
    int RemoveStaleTemps(std::initializer_list<std::string_view> names) const;

    // Moves `name` aside as `damagedName`, the newest of `copies` damaged copies: earlier ones
    // move to damagedName + ".1" and so on, the oldest dropped. False when it could not be moved.
    bool KeepAside(std::string_view name, std::string_view damagedName, int copies) const;

    // Renames `name` to `newName` (both in this folder). Returns false on failure.
    bool Rename(std::string_view name, std::string_view newName) const;

    // Process-wide number of completed writes (whatever the folder): one per successful
    // WriteAtomic, one per completed WriteTogether, and one per interrupted commit that a
    // later write or Recover completed.
    static std::uint64_t CompletedWrites();

    // The hook runs where the write runs: on the writer's thread for a commit handed over.
    void SetWriteHook(WriteHook hook);
    // Where Recover and an in-run completion write their lines; none by default.
    void SetLog(Log* log) { log_ = log; }

private:
    void Hook(WriteStage stage) const {
        if (hook_) hook_(stage);
    }
    // WriteAtomic and WriteTogether as the writer runs them (no wait for the writer).
    void WriteAtomicNow(std::string_view name, std::string_view bytes) const;
    void WriteTogetherNow(const std::vector<NamedBytes>& files) const;
    // Read without the wait for the writer.
    std::optional<std::vector<std::uint8_t>> ReadNow(std::string_view name, std::string* error, std::size_t maxBytes) const;
    // WriteAtomic without finishing an earlier commit first.
    void ReplaceFile(std::string_view name, std::string_view bytes) const;
    // Writes and syncs a fresh temporary file beside `name`; returns its name ("/x.tmp-AbC123").
    std::string WriteTemp(std::string_view name, std::string_view bytes) const;
    void SyncFolder() const;
    // Completes or discards the commit whose record is in the folder, if any. Throws
    // StorageError when a decided commit cannot be completed now (its record is then kept).
    void FinishCommit() const;
    void Note(const std::string& line) const;

    std::string path_;
    WriteHook hook_;
    Log* log_ = nullptr;
    // Last, so that it goes first: its thread ends before the folder's other members.
    std::unique_ptr<SaveWriter> writer_;
};

}  // namespace hh
