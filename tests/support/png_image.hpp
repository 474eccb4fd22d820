// Screenshots read back for tests: a PNG as plain 0xRRGGBB pixels.
#pragma once

#include <string>
#include <vector>

namespace hh::test {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned> rgb;  // 0xRRGGBB, rows from the top
    unsigned At(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
};

// The PNG at `path`; 0 x 0 with no pixels when it cannot be read.
Image ReadPng(const std::string& path);

}  // namespace hh::test
