// The real game booted in-process (test::ClimbScene) with the aim guide switched on through
// its preference, on a level high enough that no hang of these tests sees the goal, the holds
// laid from `seed`. The built-in player climbs to a chosen hold; from there the climber hangs
// and swings by itself. Same seed, same calls: the same run, so a case can be re-run to any
// frame.
#pragma once

#include <cstdint>

#include "app/autoplay.hpp"
#include "climb/climb_scene.hpp"
#include "climber/aim_guide.hpp"

namespace hh::test {

struct AimScene : ClimbScene {
    static constexpr int kLevel = 4;  // 50 m

    explicit AimScene(std::uint64_t seed, bool aimOn = true) {
        if (aimOn) engine.prefs().SetInt("AimGuide", 1);
        engine.random().Seed(seed);
        PlayLevel(kLevel);
    }

    AimGuide& guide() { return *AimGuide::instance; }

    // The built-in player climbs until the climber has caught `holds` holds (the first leap's
    // catch is the first); false if it fell or ran out of time on the way.
    bool ClimbTo(int holds) {
        AutoPlayer player;
        int caught = 0;
        bool wasGripping = climber().isGripping;
        for (int i = 0; i < kClimbFrames && caught < holds; ++i) {
            engine.input().BeginFrame();
            player.Feed(engine, engine.input());
            engine.Step();
            if (climber().isGripping && !wasGripping) ++caught;
            wasGripping = climber().isGripping;
            if (!climber().isAlive) return false;
        }
        return caught == holds;
    }

    // Steps until the climber holds on again (a catch) or `frames` pass; the caught hold's
    // name, or "" when it caught none.
    std::string NextCatch(int frames) {
        for (int i = 0; i < frames; ++i) {
            Run(1);
            if (!climber().isAlive) return "";
            if (climber().isGripping) return climber().lastGrippedGrip() != nullptr ? climber().lastGrippedGrip()->name() : "";
        }
        return "";
    }

private:
    static constexpr int kClimbFrames = 60 * 60;
};

}  // namespace hh::test
