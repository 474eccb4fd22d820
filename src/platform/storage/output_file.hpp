// Files written under a name someone else chose: the command line's outputs (--state,
// --audio-out, --record, --screenshot) and the screenshot key's captures in the data folder.
// They are written to a temporary file beside the target and renamed over it, like the saves,
// with two rules that keep a planted or mistaken name harmless:
// - only a regular file, a missing name or a symbolic link is ever replaced. The rename
//   replaces a link itself and never touches what it points at; a folder, a device (as root a
//   rename would really replace /dev/full), a named pipe or a socket is refused.
// - a temporary file is always created fresh (O_CREAT | O_EXCL | O_NOFOLLOW), so nothing is
//   ever written through a link or into a pipe that happens to hold its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hh {

// Why `path` must not be replaced ("is a folder", "is a device, not a regular file", ...), or
// nothing when it is missing, a regular file or a symbolic link. Never opens `path`.
std::optional<std::string> UnreplaceableReason(const std::string& path);

// Creates `temp` empty for writing, mode 0644, and returns its descriptor, or -1 with errno
// set. Whatever held the name before (a file a killed run left, a planted link or pipe) is
// unlinked first: only the name goes, never the file a link points at. A folder of that name
// stays and the call fails with EEXIST.
int CreateFreshFile(const std::string& temp);

// Renames `temp` over `path` once `path` is checked again (it may have changed during the
// run). On failure `temp` is removed and `error` says why ("PATH: is a device, ...").
bool ReplaceWithTemp(const std::string& temp, const std::string& path, std::string& error);

// Replaces `path` with `bytes` through PATH.tmp (made with CreateFreshFile, flushed to disk,
// renamed with ReplaceWithTemp). On failure `path` is untouched, no PATH.tmp is left, and
// `error` says why.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace hh
