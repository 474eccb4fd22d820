#pragma once

#include <string>

namespace hh {

// One level. A record that is not in the list reads as this default: locked, unwon, empty.
struct LevelData {
    bool unlocked = false;
    bool levelWon = false;    // won at least once
    std::string levelName;    // shown name, such as "10m"
    float levelTime = 0.0f;   // countdown in seconds; 0 = no countdown
    float levelHeight = 0.0f; // goal height in world units (metres)

    bool operator==(const LevelData&) const = default;
};

}  // namespace hh
