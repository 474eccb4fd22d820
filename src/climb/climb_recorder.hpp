// Keeps what a climb of the "Main" scene needs to become its level's best-climb record: every
// input event from the scene's first frame (touches with how long they were held, keys,
// controller buttons), the frame of the first leap, the climber's height every tenth of a second
// from then on, the time each 10 m marker was first reached, the generator's state as the scene
// began and the settings that change a run. GameControl hands the result to the data manager
// as the climb ends. It only reads: no random draws, no bodies, so a climb plays the same
// whether or not its record is kept or shown. One per "Main" scene, reached through `instance`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/climb_record.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class Engine;
class PlayerPhysicsControl;

class ClimbRecorder : public ComponentOf<ClimbRecorder>, public StaticInstance<ClimbRecorder> {
public:
    std::string TypeName() const override { return "ClimbRecorder"; }

    // Editor-set: the climber whose height is sampled.
    PlayerPhysicsControl* climber = nullptr;

    // Takes the scene's starting point and begins to keep the input (the frame input hook).
    void OnCreate() override;
    void OnDestroy() override;
    // Samples and splits, once the climb has begun (ticks after the climber).
    void OnTick(float dt) override;

    // The first leap of the climb (GameControl::EnableDeath): the climb's clock starts.
    void FirstLeap();
    // The climb ended this frame: its record. Later frames are not kept.
    ClimbRecord Finish(int level, bool won, float levelHeight);

    // Frames of this scene, the first being 1.
    long long sceneFrame() const;
    bool started() const { return firstLeapFrame_ > 0; }
    bool ended() const { return endFrame_ > 0; }
    // Seconds since the first leap (0 before it; stops at the end).
    double climbSeconds() const;
    // Frames after the first leap at which 10 m, 20 m, ... was first reached.
    const std::vector<std::int32_t>& splitFrames() const { return splitFrames_; }
    const RunSettings& settings() const { return settings_; }
    // The input kept so far, in the replay file's text.
    std::string InputText() const;

private:
    void TakeInput(Engine& engine);
    // The settings that change a run, as they are now.
    RunSettings CurrentSettings() const;

    struct Event {
        enum class Kind { Touch, Key, Pad };
        long long frame = 0;  // of the scene
        Kind kind = Kind::Touch;
        Vec2 point;           // fractions of the screen
        long long hold = 1;   // frames held; for a touch still down, the frames so far
        std::string name;     // key or pad button
        int fingerId = 0;
        bool down = false;    // a touch not yet lifted
    };

    long long sceneStart_ = 0;  // the engine's frame as the scene built
    std::array<std::uint32_t, 4> random_{};
    RunSettings settings_;
    bool settingsTaken_ = false;
    long long firstLeapFrame_ = 0;  // scene frames; 0 before the first leap
    long long endFrame_ = 0;
    std::vector<Event> events_;
    std::vector<std::int32_t> heightsCm_;
    std::vector<std::int32_t> splitFrames_;
};

}  // namespace hh
