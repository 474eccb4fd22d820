#include "platform/storage/data_folder.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/storage/save_writer.hpp"

namespace hh {

namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> completedWrites{0};

// While the writer's thread runs a commit, the lines it has to log go here and reach the log on
// the frame thread (the log is the frame thread's alone).
thread_local std::vector<std::string>* tNotes = nullptr;

struct NotesTo {
    explicit NotesTo(std::vector<std::string>& notes) { tNotes = &notes; }
    ~NotesTo() { tNotes = nullptr; }
    NotesTo(const NotesTo&) = delete;
    NotesTo& operator=(const NotesTo&) = delete;
};

// The error of the last failed call, with errno kept as its code.
StorageError Failure(const std::string& what) {
    const int code = errno;
    return StorageError(what + ": " + std::strerror(code), code);
}

// Closes a descriptor on every path.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

constexpr std::string_view kTempMark = ".tmp-";

// A commit record names a handful of files in a few hundred bytes; a larger one is not ours.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
constexpr size_t kTempRandom = 6;  // the XXXXXX that mkstemp fills with letters and digits

bool IsTempOf(std::string_view file, std::string_view target) {
    if (file.size() != target.size() + kTempMark.size() + kTempRandom) return false;
    if (file.substr(0, target.size()) != target || file.substr(target.size(), kTempMark.size()) != kTempMark) return false;
    for (const char c : file.substr(target.size() + kTempMark.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A plain file name of this folder: "/" and at least one character, no other separator and no
// "." or "..". A commit record that names anything else is not ours to follow.
bool IsPlainName(std::string_view name) {
    if (name.size() < 2 || name[0] != '/') return false;
    const std::string_view rest = name.substr(1);
    return rest.find('/') == std::string_view::npos && rest != "." && rest != "..";
}

// FNV-1a, 64 bits: enough to tell a whole file from a torn or foreign one.
std::string HashOf(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct RecordEntry {
    std::string name, temp, hash;
    std::uint64_t size = 0;
};

// The entries of a commit record; nothing when the record is not one we wrote.
std::optional<std::vector<RecordEntry>> ParseRecord(const std::vector<std::uint8_t>& bytes) {
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("files") || !doc["files"].is_array()) return std::nullopt;
    std::vector<RecordEntry> out;
    for (const auto& f : doc["files"]) {
        if (!f.is_object()) return std::nullopt;
        const auto name = f.find("name"), temp = f.find("temp"), size = f.find("size"), hash = f.find("hash");
        if (name == f.end() || temp == f.end() || size == f.end() || hash == f.end() || !name->is_string() ||
            !temp->is_string() || !size->is_number_unsigned() || !hash->is_string())
            return std::nullopt;
        RecordEntry e{name->get<std::string>(), temp->get<std::string>(), hash->get<std::string>(), size->get<std::uint64_t>()};
        if (!IsPlainName(e.name) || !IsTempOf(e.temp, e.name)) return std::nullopt;
        out.push_back(std::move(e));
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace

DataFolder::DataFolder(std::string path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    std::error_code ec;
    fs::create_directories(path_, ec);
    WriteInBackground(false);
}

DataFolder::~DataFolder() = default;

void DataFolder::WriteInBackground(bool on) {
    if (writer_) writer_->Finish();
    writer_ = std::make_unique<SaveWriter>(on, [this](const std::string& line) { Note(line); });
}

bool DataFolder::writesInBackground() const { return writer_->background(); }

void DataFolder::WaitForWriter() const { writer_->WaitIdle(); }

void DataFolder::SetWriteHook(WriteHook hook) {
    WaitForWriter();  // the writer's thread calls the hook
    hook_ = std::move(hook);
}

void DataFolder::Submit(std::vector<NamedBytes> files, WriteDone done) const {
    writer_->Submit(
        [this, files = std::move(files)](std::vector<std::string>& notes) {
            const NotesTo to(notes);
            WriteTogetherNow(files);
        },
        std::move(done));
}

void DataFolder::CollectWrites() const { writer_->Collect(); }

void DataFolder::FinishWrites() const { writer_->Finish(); }

bool DataFolder::WritesBusy() const { return writer_->Busy(); }

std::string DataFolder::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/handhold";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/handhold";
    return "handhold-data";
}

std::optional<std::string> DataFolder::Unusable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return std::string(std::strerror(errno));
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) return "cannot be created: " + ec.message();
        if (::stat(path.c_str(), &st) != 0) return "cannot be created: " + std::string(std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) return std::string("not a folder");
    if (::access(path.c_str(), R_OK | X_OK) != 0) return "cannot be read: " + std::string(std::strerror(errno));
    return std::nullopt;
}

std::string DataFolder::FullPath(std::string_view name) const { return path_ + std::string(name); }

bool DataFolder::Usable() const {
    std::error_code ec;
    return fs::is_directory(path_, ec);
}

bool DataFolder::Exists(std::string_view name) const {
    std::error_code ec;
    return fs::is_regular_file(FullPath(name), ec);
}

std::optional<std::vector<std::uint8_t>> DataFolder::Read(std::string_view name, std::string* error,
                                                          std::size_t maxBytes) const {
    WaitForWriter();  // never a file the writer is replacing
    return ReadNow(name, error, maxBytes);
}

std::optional<std::vector<std::uint8_t>> DataFolder::ReadNow(std::string_view name, std::string* error,
                                                             std::size_t maxBytes) const {
    const std::string full = FullPath(name);
    auto fail = [&](const std::string& why) -> std::optional<std::vector<std::uint8_t>> {
        if (error != nullptr) *error = full + ": " + why;
        return std::nullopt;
    };
    // Non-blocking, so that a named pipe of this name does not wait for a writer before fstat
    // refuses it; only a regular file is read (a device such as /dev/zero never ends).
    Fd in;
    in.fd = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[8192];
    for (;;) {
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("read error: " + std::string(std::strerror(errno)));
        }
        if (n == 0) break;
        // Checked while reading too: the file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail("larger than " + std::to_string(maxBytes) + " bytes");
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::uint64_t DataFolder::CompletedWrites() { return completedWrites.load(); }

void DataFolder::Note(const std::string& line) const {
    if (tNotes != nullptr) {
        tNotes->push_back(line);
        return;
    }
    if (log_ != nullptr) log_->Write("storage: " + line);
}

std::string DataFolder::WriteTemp(std::string_view name, std::string_view bytes) const {
    const std::string target = FullPath(name);
    std::string temp = target + std::string(kTempMark) + std::string(kTempRandom, 'X');
    bool tempExists = false;
    try {
        Hook(WriteStage::CreateTemp);
        Fd out;
        out.fd = ::mkstemp(temp.data());
        if (out.fd < 0) throw Failure(target);
        tempExists = true;
        ::fchmod(out.fd, 0644);
        Hook(WriteStage::WriteBytes);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                throw Failure(target);
            }
            done += static_cast<size_t>(w);
        }
        Hook(WriteStage::Flush);
        if (::fsync(out.fd) != 0) throw Failure(target);
        const int fd = out.fd;
        out.fd = -1;
        if (::close(fd) != 0) throw Failure(target);
    } catch (...) {
        if (tempExists) std::remove(temp.c_str());
        throw;
    }
    return temp.substr(path_.size());
}

void DataFolder::SyncFolder() const {
    Fd dir;
    dir.fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) throw Failure(path_ + ": cannot open the folder to sync it");
    // Some file systems cannot sync a folder at all (EINVAL and the like); their renames are
    // as safe as they get.
    if (::fsync(dir.fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS)
        throw Failure(path_ + ": cannot sync the folder");
}

void DataFolder::ReplaceFile(std::string_view name, std::string_view bytes) const {
    const std::string temp = WriteTemp(name, bytes);
    try {
        Hook(WriteStage::Rename);
        if (std::rename(FullPath(temp).c_str(), FullPath(name).c_str()) != 0) throw Failure(FullPath(name));
    } catch (...) {
        std::remove(FullPath(temp).c_str());
        throw;
    }
    Hook(WriteStage::SyncFolder);
    SyncFolder();
}

void DataFolder::WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    WriteAtomic(name, AsText(bytes));
}

void DataFolder::WriteAtomic(std::string_view name, std::string_view bytes) const {
    WaitForWriter();
    WriteAtomicNow(name, bytes);
}

void DataFolder::WriteTogether(const std::vector<NamedBytes>& files) const {
    WaitForWriter();
    WriteTogetherNow(files);
}

void DataFolder::WriteAtomicNow(std::string_view name, std::string_view bytes) const {
    // A commit left half done by an earlier failure is finished first: writing one of its
    // files now and completing the commit later would put its older bytes back.
    FinishCommit();
    ReplaceFile(name, bytes);
    ++completedWrites;
}

void DataFolder::WriteTogetherNow(const std::vector<NamedBytes>& files) const {
    if (files.empty()) return;
    if (files.size() == 1) {
        WriteAtomicNow(files[0].name, AsText(files[0].bytes));
        return;
    }
    FinishCommit();
    std::vector<std::string> temps;
    auto removeTemps = [&] {
        for (const std::string& t : temps) std::remove(FullPath(t).c_str());
    };
    nlohmann::json record = {{"files", nlohmann::json::array()}};
    try {
        for (const NamedBytes& f : files) {
            temps.push_back(WriteTemp(f.name, AsText(f.bytes)));
            record["files"].push_back({{"name", f.name},
                                       {"temp", temps.back()},
                                       {"size", static_cast<std::uint64_t>(f.bytes.size())},
                                       {"hash", HashOf(AsText(f.bytes))}});
        }
    } catch (...) {
        removeTemps();
        throw;
    }
    // The commit point: once the record is in place the commit is decided.
    try {
        ReplaceFile(kCommitRecord, record.dump() + "\n");
    } catch (...) {
        // Also when only the folder's sync failed: without its temporary files the record
        // would be discarded at the next start anyway.
        std::remove(FullPath(kCommitRecord).c_str());
        removeTemps();
        throw;
    }
    // From here a failure leaves the record and the waiting files for FinishCommit.
    for (size_t i = 0; i < files.size(); ++i) {
        Hook(WriteStage::Rename);
        if (std::rename(FullPath(temps[i]).c_str(), FullPath(files[i].name).c_str()) != 0)
            throw Failure(FullPath(files[i].name));
    }
    Hook(WriteStage::SyncFolder);
    SyncFolder();
    Hook(WriteStage::RemoveRecord);
    // A record that stays names files that are all in place: the next write removes it.
    std::remove(FullPath(kCommitRecord).c_str());
    ++completedWrites;
}

void DataFolder::FinishCommit() const {
    if (!Exists(kCommitRecord)) return;
    const auto bytes = ReadNow(kCommitRecord, nullptr, kMaxRecordBytes);
    const auto entries = bytes ? ParseRecord(*bytes) : std::nullopt;
    if (!entries) {
        // Only a whole record is ever renamed into place, so this one is not ours (or was
        // damaged on disk): nothing it says is followed.
        std::remove(FullPath(kCommitRecord).c_str());
        Note("discarded a commit record that could not be read");
        return;
    }
    auto whole = [&](const std::string& name, const RecordEntry& e) {
        // Nothing longer than the record says is read: a whole file has exactly that size.
        if (e.size > kMaxReadBytes) return false;
        const auto got = ReadNow(name, nullptr, static_cast<std::size_t>(e.size));
        return got && got->size() == e.size && HashOf(AsText(*got)) == e.hash;
    };
    std::vector<bool> waiting;
    std::string names, broken;
    for (const RecordEntry& e : *entries) {
        const bool tempWhole = whole(e.temp, e);
        waiting.push_back(tempWhole);
        names += (names.empty() ? "" : ", ") + e.name.substr(1);
        if (!tempWhole && !whole(e.name, e)) broken += (broken.empty() ? "" : ", ") + e.name.substr(1);
    }
    if (!broken.empty()) {
        // A decided commit whose new bytes are gone (the synced temporary files were damaged
        // or removed by hand): it cannot be completed, and what is left of it is dropped.
        for (const RecordEntry& e : *entries) std::remove(FullPath(e.temp).c_str());
        std::remove(FullPath(kCommitRecord).c_str());
        Note("discarded an interrupted save of " + names + ": the new contents of " + broken + " are missing");
        return;
    }
    bool renamed = false;
    for (size_t i = 0; i < entries->size(); ++i) {
        if (!waiting[i]) continue;  // already in place
        const RecordEntry& e = (*entries)[i];
        if (std::rename(FullPath(e.temp).c_str(), FullPath(e.name).c_str()) != 0)
            throw Failure("cannot complete the interrupted save of " + names + ": " + FullPath(e.name));
        renamed = true;
    }
    SyncFolder();
    std::remove(FullPath(kCommitRecord).c_str());
    if (renamed) {
        Note("completed an interrupted save of " + names);
        ++completedWrites;
    }
}

void DataFolder::Recover(std::initializer_list<std::string_view> ownNames) const {
    WaitForWriter();
    if (!Usable()) return;
    try {
        FinishCommit();
    } catch (const StorageError& e) {
        Note(std::string(e.what()) + "; it is tried again at the next write");
    }
    int removed = RemoveStaleTemps({kCommitRecord});
    removed += RemoveStaleTemps(ownNames);
    if (removed > 0) Note("removed " + std::to_string(removed) + " stale temporary file" + (removed == 1 ? "" : "s"));
}

int DataFolder::RemoveStaleTemps(std::initializer_list<std::string_view> names) const {
    WaitForWriter();  // its temporary files are not stale
    // The files of a commit that is still to be completed are not stale.
    std::vector<std::string> waiting;
    if (const auto bytes = Exists(kCommitRecord) ? ReadNow(kCommitRecord, nullptr, kMaxRecordBytes) : std::nullopt)
        if (const auto entries = ParseRecord(*bytes))
            for (const RecordEntry& e : *entries) waiting.push_back(e.temp.substr(1));
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        const std::string file = entry.path().filename().string();
        for (const std::string_view name : names) {
            if (!IsPlainName(name) || !IsTempOf(file, name.substr(1))) continue;
            if (std::find(waiting.begin(), waiting.end(), file) != waiting.end()) continue;
            std::error_code removeError;
            if (fs::remove(entry.path(), removeError)) ++removed;
        }
    }
    return removed;
}

bool DataFolder::KeepAside(std::string_view name, std::string_view damagedName, int copies) const {
    const auto copy = [&](int n) { return std::string(damagedName) + (n == 0 ? std::string() : "." + std::to_string(n)); };
    // Oldest first: each copy moves one number up, over the oldest, which is dropped.
    for (int n = copies - 2; n >= 0; --n)
        if (Exists(copy(n))) Rename(copy(n), copy(n + 1));
    return Rename(name, damagedName);
}

bool DataFolder::Rename(std::string_view name, std::string_view newName) const {
    WaitForWriter();
    return std::rename(FullPath(name).c_str(), FullPath(newName).c_str()) == 0;
}

}  // namespace hh
