#include "platform/storage/data_folder.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hh {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Closes a descriptor on every path.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

DataFolder::DataFolder(std::string path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    std::error_code ec;
    fs::create_directories(path_, ec);
}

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

std::optional<std::vector<std::uint8_t>> DataFolder::Read(std::string_view name, std::string* error) const {
    const std::string full = FullPath(name);
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (f == nullptr) {
        if (error != nullptr) *error = ErrnoText(full.c_str());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[8192];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        if (error != nullptr) *error = "read error: " + full;
        return std::nullopt;
    }
    return bytes;
}

void DataFolder::WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    WriteAtomic(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void DataFolder::WriteAtomic(std::string_view name, std::string_view bytes) const {
    const std::string target = FullPath(name);
    std::string temp = target + ".tmp-XXXXXX";
    bool tempExists = false;
    try {
        if (hook_) hook_(WriteStage::CreateTemp);
        Fd out;
        out.fd = ::mkstemp(temp.data());
        if (out.fd < 0) throw StorageError(ErrnoText(target.c_str()));
        tempExists = true;
        ::fchmod(out.fd, 0644);
        if (hook_) hook_(WriteStage::WriteBytes);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                throw StorageError(ErrnoText(target.c_str()));
            }
            done += static_cast<size_t>(w);
        }
        if (hook_) hook_(WriteStage::Flush);
        if (::fsync(out.fd) != 0) throw StorageError(ErrnoText(target.c_str()));
        const int fd = out.fd;
        out.fd = -1;
        if (::close(fd) != 0) throw StorageError(ErrnoText(target.c_str()));
        if (hook_) hook_(WriteStage::Rename);
        if (std::rename(temp.c_str(), target.c_str()) != 0) throw StorageError(ErrnoText(target.c_str()));
        tempExists = false;
    } catch (...) {
        if (tempExists) std::remove(temp.c_str());
        throw;
    }
}

bool DataFolder::Rename(std::string_view name, std::string_view newName) const {
    return std::rename(FullPath(name).c_str(), FullPath(newName).c_str()) == 0;
}

}  // namespace hh
