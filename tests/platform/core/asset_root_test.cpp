// Where the game looks for its art and sound beside an executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/asset_root.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

namespace fs = std::filesystem;

TEST(AssetRootTest, TakesTheInstalledTreeFirstThenTheBuildTreeAndOnlyAFolderWithBothArtAndSound) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made under the fixture's root
        const char* expected;              // relative to the root; nullptr: none found
        const char* file = nullptr;        // an empty file made in the place of a folder
        const char* exeDir = "bin";        // where the executable sits, relative to the root
    };
    const Case cases[] = {
        {"installed", {"share/handhold/art/png", "share/handhold/sound"}, "share/handhold"},
        {"build tree", {"bin/share/handhold/art/png", "bin/share/handhold/sound"}, "bin/share/handhold"},
        {"both: the installed one wins",
         {"share/handhold/art/png", "share/handhold/sound", "bin/share/handhold/art/png", "bin/share/handhold/sound"},
         "share/handhold"},
        {"installed without sound: the build tree's",
         {"share/handhold/art/png", "bin/share/handhold/art/png", "bin/share/handhold/sound"}, "bin/share/handhold"},
        {"art only", {"share/handhold/art/png"}, nullptr},
        {"art/png is a file", {"share/handhold/art", "share/handhold/sound"}, nullptr, "share/handhold/art/png"},
        {"nothing", {}, nullptr},
        // Debian's layout: games/handhold with share/games/handhold.
        {"games", {"share/games/handhold/art/png", "share/games/handhold/sound"}, "share/games/handhold", nullptr, "games"},
        {"games, with a trailing separator",
         {"share/games/handhold/art/png", "share/games/handhold/sound"}, "share/games/handhold", nullptr, "games/"},
        {"games: its own data before a plain tree's",
         {"share/handhold/art/png", "share/handhold/sound", "share/games/handhold/art/png", "share/games/handhold/sound"},
         "share/games/handhold", nullptr, "games"},
        {"games without its data: the plain tree's",
         {"share/handhold/art/png", "share/handhold/sound", "share/games/handhold/art/png"}, "share/handhold", nullptr,
         "games"},
        {"bin never looks in share/games", {"share/games/handhold/art/png", "share/games/handhold/sound"}, nullptr},
        {"a folder merely ending in games", {"share/games/handhold/art/png", "share/games/handhold/sound"}, nullptr,
         nullptr, "minigames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::create_directories(dir.File(c.exeDir));
        for (const char* f : c.folders) fs::create_directories(dir.File(f));
        if (c.file != nullptr) std::ofstream(dir.File(c.file)).put('x');
        const std::optional<std::string> found = FindAssetRoot(dir.File(c.exeDir));
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value()) << *found;
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, dir.File(c.expected));  // normalised: no "bin/.." left in it
        }
    }
    EXPECT_FALSE(FindAssetRoot("").has_value());
}

TEST(AssetRootTest, ThisBuildFindsItsOwnLinkedAssetsBesideTheTestBinary) {
    // The build links assets next to its executables, so the tests load art the way the game does.
    ASSERT_FALSE(AssetRoot().empty()) << *AssetRootProblem();
    EXPECT_FALSE(AssetRootProblem().has_value());
    EXPECT_EQ(AssetRoot(), ExecutableDir() + "/share/handhold");
    EXPECT_TRUE(fs::is_regular_file(AssetPath("art/png/wall_tile.png")));
}

}  // namespace
}  // namespace hh
