// Plays a level's best climb again in the "Main" scene, from the level select's watch button or
// from a record given on the command line: the scene starts from the record's generator state
// with its settings, and the record's input events go in at their frames through the same input
// path as a player's (the player's own touches, keys and buttons are dropped meanwhile, but for
// the bar's leave button, Escape and a controller's B). Nothing it plays is kept: no progress,
// no record. At the climb's end it compares the climb with its record (won or not, the frame it
// ended, the height reached): a climb that no longer ends as recorded (the game's rules have
// changed since) says so instead of passing for the record; then, or when left, the level
// select opens again. One per "Main" scene, reached through `instance`; inactive unless the
// data manager has a record to watch as the scene builds.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/climb_record.hpp"
#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class Engine;
class ReplayPlayer;
class SceneObject;
class TextLabel;

class ClimbWatch : public ComponentOf<ClimbWatch>, public StaticInstance<ClimbWatch> {
public:
    std::string TypeName() const override { return "ClimbWatch"; }

    // Editor-set.
    SceneObject* bar = nullptr;          // shown while watching: what plays and the way out
    TextLabel* barText = nullptr;
    SceneObject* leaveButton = nullptr;  // on the bar
    TextLabel* endText = nullptr;        // the verdict at the end, on the bar
    float endPause = 2.5f;               // s the verdict shows before the level select opens
    long long lateFrames = 120;          // frames past the record's end that mean it no longer ends there

    void OnCreate() override;
    void OnStart() override;
    void OnTick(float dt) override;

    bool active() const { return record_.has_value(); }
    const ClimbRecord* record() const { return record_ ? &*record_ : nullptr; }
    // "", "playing", "replayed", "differs"
    const std::string& verdict() const { return verdict_; }

    // The frame's input (the recorder's frame input hook, before anything reads it).
    void Feed(Engine& engine);
    // The settings of the record, applied over the player's for this scene only (GameControl,
    // after the screens have set up from the preferences).
    void ApplySettings();
    // The watched climb ended this frame.
    void ClimbEnded(bool won, float height, long long sceneFrame);
    // Back to the level select, the player's own climb set up again.
    void Leave();

private:
    Routine LeaveAfterPause();
    void Judge(bool matches, const std::string& why);

    std::optional<ClimbRecord> record_;
    std::shared_ptr<ReplayPlayer> player_;
    std::string verdict_;
    bool leaving_ = false;
};

}  // namespace hh
