// The window's first size: the largest 9:16 portrait that fits 90% of the display's usable area.
#include <gtest/gtest.h>

#include <utility>

#include "platform/video/windowed_backend.hpp"

namespace hh {
namespace {

TEST(WindowFit, TheLargestPortraitWithinNinetyPercentOfTheUsableArea) {
    struct Case {
        int usableW, usableH;
        std::pair<int, int> window;
    };
    const Case cases[] = {
        {1280, 800, {405, 720}},    // a laptop: the height decides
        {1920, 1040, {526, 936}},   // 1080p less a panel
        {2560, 1600, {810, 1440}},  // a high-density screen: more pixels, not a small window
        {600, 1920, {540, 960}},    // a tall, narrow screen: the width decides
        {1080, 1920, {972, 1728}},  // a portrait monitor
        {100, 100, {90, 160}},      // never smaller than a usable minimum
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitPortrait(c.usableW, c.usableH), c.window) << c.usableW << "x" << c.usableH;
        const auto [w, h] = FitPortrait(c.usableW, c.usableH);
        if (w > 90) {
            EXPECT_LE(w, c.usableW * 0.9);
            EXPECT_LE(h, c.usableH * 0.9);
        }
    }
}

TEST(WindowFit, SoftwareRasteriserThreadsFollowTheFullscreenColumn) {
    struct Case {
        int w, h, cores, threads;
    };
    const Case cases[] = {
        {1280, 800, 15, 1},    // a 450x800 column
        {1920, 1080, 8, 2},    // 607x1080
        {2560, 1600, 16, 4},   // 900x1600
        {3840, 2160, 4, 4},    // 1215x2160 wants 7: no more than the cores
        {600, 1920, 8, 3},     // a narrow screen: the column is the whole width
        {0, 0, 0, 1},          // nothing known: one thread
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftwareRasteriserThreads(c.w, c.h, c.cores), c.threads) << c.w << "x" << c.h << " " << c.cores;
}

}  // namespace
}  // namespace hh
