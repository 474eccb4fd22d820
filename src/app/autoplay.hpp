// The built-in player (--autoplay): it watches the climber through the scene's state and taps
// in the leap zone, through the input path a person uses, when a leap from the current swing
// will carry a hand up to a hold above. It never calls the climber and never presses a button,
// so it combines with a replay that works the menus.
#pragma once

namespace hh {

class Engine;
class Input;

class AutoPlayer {
public:
    // Called once per frame, before the engine steps.
    void Feed(Engine& engine, Input& input);

private:
    long long lastTapFrame_ = -1000;
    long long gripFrame_ = -1;   // frame at which the current hold was caught
    bool wasGripping_ = false;
    float bestMiss_ = 1e9f;      // closest a leap from this hold would have come to a hold (m)
};

}  // namespace hh
