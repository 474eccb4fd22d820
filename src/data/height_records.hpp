#pragma once

#include <cstdint>

namespace hh {

// One height milestone: reached when a climb's best height, in whole metres, is at least `height`.
struct HeightRecords {
    bool unlocked = false;  // reached at least once
    std::int32_t height = 0;  // metres

    bool operator==(const HeightRecords&) const = default;
};

}  // namespace hh
