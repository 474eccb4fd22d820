#include "platform/core/asset_root.hpp"

#include <filesystem>
#include <system_error>

namespace hh {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::vector<std::string> AssetRootCandidates(const std::string& exeDir) {
    fs::path dir = fs::path(exeDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // "/usr/games/" names /usr/games
    std::vector<std::string> candidates;
    // Debian's games put the executable in PREFIX/games and its data in PREFIX/share/games.
    // Asked only beside a folder named games, so every other layout names the same two places.
    if (dir.filename() == "games")
        candidates.push_back((dir / ".." / "share" / "games" / "handhold").lexically_normal().string());
    candidates.push_back((dir / ".." / "share" / "handhold").lexically_normal().string());
    candidates.push_back((dir / "share" / "handhold").lexically_normal().string());
    return candidates;
}

std::optional<std::string> FindAssetRoot(const std::string& exeDir) {
    if (exeDir.empty()) return std::nullopt;
    for (const std::string& candidate : AssetRootCandidates(exeDir)) {
        if (IsFolder(fs::path(candidate) / "art" / "png") && IsFolder(fs::path(candidate) / "sound"))
            return candidate;
    }
    return std::nullopt;
}

const std::string& AssetRoot() {
#ifdef __EMSCRIPTEN__
    // The browser build preloads the art and sound here, in its virtual file system
    // (cmake/web.cmake); there is no executable file to look beside.
    static const std::string root = "/assets";
#else
    static const std::string root = FindAssetRoot(ExecutableDir()).value_or(std::string());
#endif
    return root;
}

std::string AssetPath(std::string_view relative) {
    // One allocation: a scene load asks for a path per sprite, hundreds of them (copying the
    // root and then appending would grow the string a second time).
    const std::string& root = AssetRoot();
    std::string path;
    path.reserve(root.size() + 1 + relative.size());
    path += root;
    path += '/';
    path += relative;
    return path;
}

std::string ArtPath(std::string_view name) {
    constexpr std::string_view kFolder = "/art/png/", kExtension = ".png";
    const std::string& root = AssetRoot();
    std::string path;
    path.reserve(root.size() + kFolder.size() + name.size() + kExtension.size());
    path += root;
    path += kFolder;
    path += name;
    path += kExtension;
    return path;
}

std::optional<std::string> AssetRootProblem() {
    if (!AssetRoot().empty()) return std::nullopt;
    const std::string exeDir = ExecutableDir();
    if (exeDir.empty()) return "no asset folder: the executable's own location is unknown (/proc/self/exe)";
    std::string line = "no asset folder (art/png and sound) in ";
    const std::vector<std::string> candidates = AssetRootCandidates(exeDir);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) line += i + 1 == candidates.size() ? " or " : ", ";
        line += candidates[i];
    }
    return line;
}

}  // namespace hh
