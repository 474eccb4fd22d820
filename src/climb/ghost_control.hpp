// The ghost of the level's best climb in the "Main" scene: a translucent figure of the current
// climber at the height the record's climber had at the same time since the first leap, and, as
// this climb first reaches each 10 m marker that the record also reached, the split against the
// record beside that marker for a moment ("-1.2 s" green ahead, "+0.8 s" red behind); a win
// reaches the goal's marker as it ends, so the last split is the whole climb's.
//
// It only reads (the record, the recorder's clock and splits, the camera): no random draws, no
// bodies, so a climb plays the same with the ghost on or off. The record is the one the level
// had as the scene set up: the climb's own end may replace it in the book, and the race goes on
// against the old one. Nothing is shown while a best climb is being watched (the climber is the
// record then). One per "Main" scene, reached through `instance`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/climb_record.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class Camera;
class ClimbRecorder;
class SceneObject;
class Sprite;
class TextLabel;

class GhostControl : public ComponentOf<GhostControl>, public StaticInstance<GhostControl> {
public:
    std::string TypeName() const override { return "GhostControl"; }

    // Editor-set.
    SceneObject* figure = nullptr;                   // a sprite and nothing else: never a body
    std::vector<std::shared_ptr<Sprite>> figures;    // element c: character c's whole figure
    Vec2 figureOffset;                               // from (0, record height): beside the climber's path
    TextLabel* splitLabel = nullptr;                 // on the canvas, placed over the world each frame
    Camera* cam = nullptr;                           // the view the label is placed through
    Vec2 splitAt;                                    // the label's centre from (0, marker height), m
    float splitTime = 2.0f;                          // s a split stays on screen
    Color aheadColor = Color::Hex(0x4cd964);
    Color behindColor = Color::Hex(0xff4d4d);
    Color evenColor = Color::White();

    void OnCreate() override;
    // Takes the level's record (GameControl has set the level up by then).
    void OnStart() override;
    // Places the figure, takes new splits and places their label (ticks after the recorder).
    void OnTick(float dt) override;

    // The switch: shows or hides the figure and the splits at once.
    void SetOn(bool on);
    bool on() const { return on_; }
    // The level raced, and its record as the scene set up (nullptr while it has none).
    int level() const { return level_; }
    const ClimbRecord* record() const { return record_ ? &*record_ : nullptr; }
    // The split of the latest marker taken, s (negative: ahead), and that marker (1 for 10 m; 0
    // while none). Taken whether or not the switch shows it.
    std::optional<double> split() const { return split_; }
    int splitMarker() const { return splitMarker_; }
    // Whether the figure or the split shows now.
    bool figureShown() const;
    bool splitShown() const;

    // The label's colour for a split: ahead (negative) or behind (positive), or even.
    Color SplitColor(double delta) const;

private:
    bool Racing() const;  // a record to race, and this climb is the player's own
    void PlaceFigure();
    void TakeSplits();
    void PlaceSplit();

    bool on_ = true;
    int level_ = 0;
    std::optional<ClimbRecord> record_;  // without its input: only the heights and splits are raced
    size_t markersTaken_ = 0;            // of the recorder's splits
    std::optional<double> split_;
    int splitMarker_ = 0;
    float splitLeft_ = 0.0f;             // s the label still shows
    int worn_ = -1;                      // the character whose figure the ghost wears
};

}  // namespace hh
