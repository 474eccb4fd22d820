#pragma once

#include <string>

namespace hh {

// One character of the carousel.
struct PlayerData {
    bool unlocked = false;
    std::string name;  // display name, in its own mixed case

    bool operator==(const PlayerData&) const = default;
};

}  // namespace hh
