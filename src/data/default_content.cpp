/*
 * Builds the starting record lists from constant tables, returning a new vector on each call, so
 * callers may change their copy freely. A record's index follows from its table position, so
 * reordering a table renumbers its records.
 */
#include "data/default_content.hpp"

#include <array>
#include <string>

namespace hh {

namespace {

// The array size is fixed by kCharacterCount: an extra name fails to compile, but a missing one
// leaves a null pointer at the end, which Characters() would turn into a std::string.
constexpr std::array<const char*, DefaultContent::kCharacterCount> kNames = {
    "Dave", "Linda", "Ben", "Sandy", "Ron", "Janet", "Perry", "Keith", "Jerry", "Dusty", "Daiquiri",
    "Artie", "Kurt", "Spork", "Julian", "The Clause", "Jingles", "Dwayne", "Macwalk", "Scientist",
    "credo", "stony", "Jeanette", "Bob", "Eileen", "Nelle", "Brant", "nerdy", "Lain", "Arizona",
    "Tam", "Edward", "Tipley", "Lola", "lucky", "pumpkin spice", "Chip", "Poly", "Buzz", "Penny",
    "astro", "Gold"};

// Heights of one row of levels, in metres.
constexpr std::array<int, DefaultContent::kRowLength> kHeights = {10, 20, 30, 40, 50, 100, 200, 500, 1000, 2000, 5000};
// The second row's countdowns in seconds: half the height up to 50 m, then 0.6 s per metre.
constexpr std::array<int, DefaultContent::kRowLength> kTimes = {5, 10, 15, 20, 25, 60, 120, 300, 600, 1200, 3000};

// These heights fall between the level heights and repeat none of them.
constexpr std::array<int, DefaultContent::kMilestoneCount> kMilestones = {
    75, 150, 250, 300, 350, 400, 600, 700, 800, 900, 1200, 1300, 1400, 1500, 1750, 2500, 3000, 3500, 4000, 4500};

}  // namespace

std::vector<PlayerData> DefaultContent::Characters() {
    std::vector<PlayerData> out;
    for (const char* name : kNames) out.push_back({false, name});
    return out;
}

std::vector<LevelData> DefaultContent::Levels() {
    std::vector<LevelData> out;
    // Level index is row * kRowLength + i. Row 1, i = 6 gives level 17: "200m", 120 seconds,
    // height 200; level 6 is the same climb with time 0.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kRowLength; ++i)
            out.push_back({i == 0, false, std::to_string(kHeights[i]) + "m",
                           row == 0 ? 0.0f : static_cast<float>(kTimes[i]), static_cast<float>(kHeights[i])});
    return out;
}

std::vector<HeightRecords> DefaultContent::Milestones() {
    std::vector<HeightRecords> out;
    for (int h : kMilestones) out.push_back({false, h});
    return out;
}

}  // namespace hh
