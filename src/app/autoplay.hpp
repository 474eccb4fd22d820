// The built-in player (--autoplay): it watches the climber through the scene's state and taps
// in the leap zone, through the input path a person uses, when a leap from the current swing
// will carry a hand up to a hold above, and while a missed leap falls, to spread the arms. It
// never calls the climber and never presses a button, so it combines with a replay that works
// the menus.
#pragma once

#include "platform/core/math.hpp"

namespace hh {

class Engine;
class Input;

class AutoPlayer {
public:
    // What the player made of its latest tap, for tools that study its climbs.
    struct Choice {
        const char* what = "none";  // "start", "hold", "goal", "give-up" (nothing near) or "spread"
                                    // (arms flung out while falling)
        Vec2 target;                // the hold (or goal) it expected to reach
        float miss = 0.0f;          // how close it expected a hand to come to it (m)
        long long heldFrames = 0;   // frames it had hung before the tap
        float flight = 0.0f;        // s of flight it expected before the catch
    };

    // Called once per frame, before the engine steps.
    void Feed(Engine& engine, Input& input);
    const Choice& lastChoice() const { return choice_; }

private:
    Choice choice_;
    long long lastTapFrame_ = -1000;
    long long gripFrame_ = -1;   // frame at which the current hold was caught
    bool wasGripping_ = false;
    float bestMiss_ = 1e9f;      // closest a leap from this hold would have come to a hold (m)
};

}  // namespace hh
