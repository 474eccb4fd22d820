// Where the game's art and sound live. The folder is found at run time from the running
// executable's own location, so an installed copy, a moved copy and a build tree all work
// wherever they sit, and no path of the machine that built the game is compiled in.
//
// Layout under the root: art/png/*.png and sound/*.wav. Beside an executable in DIR the root
// is looked for first in DIR/../share/handhold (an installed tree: bin/ and share/ side by
// side) and then in DIR/share/handhold (the build tree, which links its copy there). When DIR
// is a folder named games (Debian's /usr/games), DIR/../share/games/handhold comes before both.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// The asset folder of this run, without a trailing separator; empty when none was found
// (the shell refuses to boot then, see AssetRootProblem). Found once, on the first call;
// every loader reaches its files through this one function (through AssetPath).
const std::string& AssetRoot();

// A file under the asset folder: `relative` is written without a leading separator, for
// example "art/png/wall_tile.png".
std::string AssetPath(std::string_view relative);
// A PNG of the art folder by its name: ArtPath("wall_tile") is AssetPath("art/png/wall_tile.png"),
// made in one allocation (a scene asks for hundreds).
std::string ArtPath(std::string_view name);

// One line naming every place that was searched when no asset folder was found; nothing
// when there is one.
std::optional<std::string> AssetRootProblem();

// The places an executable in `exeDir` takes its assets from, in the order they are tried.
std::vector<std::string> AssetRootCandidates(const std::string& exeDir);

// The first of AssetRootCandidates(exeDir) that holds both art/png and sound folders.
std::optional<std::string> FindAssetRoot(const std::string& exeDir);

// The folder of the running executable with links resolved (from /proc/self/exe); empty when
// the system does not say.
std::string ExecutableDir();

}  // namespace hh
