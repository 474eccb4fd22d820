#pragma once

#include <cstdint>

namespace hh {

// A record with the members of UserData, in the same order. Nothing creates, saves or reads one;
// it exists so that the save format knows the type.
struct MainData {
    std::int32_t currentCharacter = 0;  // character index, 0 to 41
    std::int32_t recordHeight = 0;      // written 0 at creation, never used (the best height is a preference)
    std::int32_t selectedLevel = 0;     // level index the next climb plays, 0 to 21
    std::int32_t selectedBackground = 0;  // background last applied, 0 to 3; never read back

    bool operator==(const MainData&) const = default;
};

}  // namespace hh
