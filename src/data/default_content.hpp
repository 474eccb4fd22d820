// The game's content as a first launch writes it: 42 characters, 22 levels in two rows of
// eleven heights (the second row with a countdown), and 20 height milestones.
#pragma once

#include <vector>

#include "data/height_records.hpp"
#include "data/level_data.hpp"
#include "data/player_data.hpp"

namespace hh {

class DefaultContent {
public:
    static constexpr int kCharacterCount = 42;
    static constexpr int kLevelCount = 22;
    static constexpr int kRowLength = 11;       // levels 0-10 and 11-21
    static constexpr int kMilestoneCount = 20;

    // Every character locked; the caller unlocks character 0.
    static std::vector<PlayerData> Characters();
    // Levels 0 and 11 unlocked, none won.
    static std::vector<LevelData> Levels();
    // Ascending heights, none reached.
    static std::vector<HeightRecords> Milestones();
};

}  // namespace hh
