// What the coming frames offer a leap while the climber hangs and nobody taps. At a catch the
// climber's five bodies (with the grip hinge, the limb hinges and the walls beside them) are
// copied into a look-ahead world, which then runs ahead of the game frame by frame with the
// climber's own swing pushes; for each frame it reaches, a second copy takes the leap a tap
// would make there (LeapVelocities) and flies it until a hand touches a hold or the goal, or its
// flight time (`flightSteps`) passes. The copy follows the real swing to well under a
// millimetre over ten seconds, so what it finds for a frame holds when that frame comes.
//
// The look-ahead worlds are the climber's alone: the game's world, its random draws and its
// objects are only read, so a run is the same with or without it. Each judged frame costs a
// flight of up to `flightSteps` physics steps, so a frame judges only a few new frames (the
// horizon grows by `budget` a frame until it is `frames` ahead). Nothing here allocates after
// the first catch. Units: metres, seconds; frames are the engine's frame numbers.
#pragma once

#include <array>
#include <span>

#include "climber/rocking.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/scratch_world.hpp"

namespace hh {

class PhysicsWorld;
class PlayerPhysicsControl;

class SwingForecast {
public:
    static constexpr int kMaxFrames = 120;
    static constexpr int kMaxFlightSteps = 120;
    static constexpr int kGoal = -2;  // Outlook::hold for the goal
    static constexpr int kNone = -1;

    // What a leap taken at one frame would do.
    struct Outlook {
        int hold = kNone;  // the hold a hand catches first: an index into the holds (as given
                           // to Extend), kGoal, or kNone
        Vec2 point;        // the hold's centre, or where the hands meet the goal's band
    };

    struct Settings {
        int frames = 60;          // how far ahead the look-ahead reaches
        int budget = 2;           // frames judged per frame at most
        int stepBudget = 90;      // flight steps per frame at most (at least flightSteps): a
                                  // flight that runs out of them goes on in the next frame
        int skip = 0;             // frames after the start swung through unjudged (too near
                                  // for a person to act on), so the look-ahead gets ahead sooner
        int flightSteps = 60;     // physics steps of a leap's flight at most
        float step = 1.0f / 60.0f;
        float reach = 0.54f;      // a hand this close to a hold's centre touches it (m)
        float goalReach = 0.8f;   // a hand this far under the goal's line touches its band (m)
        float margin = 4.0f;      // fixed solids this close to the climber are copied (m)
        Vec2 hand{0.0f, 0.5f};    // the hand in an arm's frame
        float armSwing = 1.0f;    // m a hand may still rise against a falling torso
    };

    // Copies the climber as it is now, after frame `now`'s tick; false when it cannot.
    bool Start(const PhysicsWorld& world, const PlayerPhysicsControl& climber, long long now, const Settings& settings);
    bool started() const { return started_; }
    void Stop() { started_ = false; }

    // Judges up to `budget` more frames, up to now + frames, in up to `stepBudget` flight steps. `holds` are every hold's centre
    // (indexes stay the same from call to call; a hidden hold far away), `held` the index of
    // the held one; `goal` the goal's line, or nullptr. Holds lower than `lowest` are of no
    // interest: a flight that falls well below it is given up as catching nothing.
    void Extend(long long now, std::span<const Vec2> holds, int held, const Vec2* goal, float lowest);

    // The last frame judged; frames after `now` up to it can be read with at().
    long long horizon() const { return horizon_; }
    const Outlook& at(long long frame) const { return outlook_[static_cast<size_t>(frame % kMaxFrames)]; }

private:
    // Sets the leap from the swing world's pose going in the flight world.
    void TakeOff(std::span<const Vec2> holds);
    // Flies it on by up to `steps` steps; true, with `out` set, once it is judged.
    bool Fly(int& steps, std::span<const Vec2> holds, int held, const Vec2* goal, float lowest, Outlook& out);
    void Push();  // the climber's swing push in a frame's tick

    Settings settings_;
    ScratchWorld swing_;   // the hanging climber, at frame horizon_
    ScratchWorld flight_;  // a leap from it
    Rocking rocking_;
    bool rocks_ = false;
    float gripX_ = 0.0f;
    int freeArm_ = 0;
    float upForce_ = 0.0f;
    bool started_ = false;
    bool flying_ = false;  // a flight from frame horizon_ + 1 is under way
    int skipLeft_ = 0;     // frames still to swing through unjudged
    int flown_ = 0;        // its steps so far
    long long horizon_ = 0;
    std::array<Outlook, kMaxFrames> outlook_{};
    // The holds near the climber this frame (indexes into the holds); never grown.
    static constexpr int kMaxNear = 32;
    std::array<int, kMaxNear> near_{};
    int nearCount_ = 0;
};

}  // namespace hh
