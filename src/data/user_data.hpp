#pragma once

#include <cstdint>

namespace hh {

// The player's current choices; one per installation, saved as "/zmain.dat".
struct UserData {
    std::int32_t currentCharacter = 0;  // character index, 0 to 41
    std::int32_t recordHeight = 0;      // written 0 at creation, never used (the best height is a preference)
    std::int32_t selectedLevel = 0;     // level index the next climb plays, 0 to 21
    std::int32_t selectedBackground = 0;  // background last applied, 0 to 3; never read back

    bool operator==(const UserData&) const = default;
};

}  // namespace hh
