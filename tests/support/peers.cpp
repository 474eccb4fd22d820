/*
 * Looks for the outside programs a test needs by walking the PATH in-process, and words the
 * message for the ones not found.
 */
#include "support/peers.hpp"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace hh::test {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry stands for the current folder, so "/bin::/opt" also tries "./mono".
        const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + program;
        struct stat st {};
        // Folders can carry the execute bit too, so access alone would accept one named like the
        // program.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string MissingPeers(std::initializer_list<PeerTool> tools) {
    std::string out;
    for (const PeerTool& t : tools) {
        if (OnPath(t.program)) continue;
        out += std::string(out.empty() ? "" : "; ") + t.program + " is not on the PATH: install the Debian package " + t.package;
    }
    return out;
}

bool SkipMissingPeers() {
    const char* v = std::getenv("HANDHOLD_SKIP_PEERS");
    return v != nullptr && std::string(v) == "1";
}

}  // namespace hh::test
