#include "climb/ghost_control.hpp"

#include <cmath>

#include "climb/climb_recorder.hpp"
#include "climb/climb_watch.hpp"
#include "climb/game_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "platform/video/ui_element.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

void Show(SceneObject* o, bool on) {
    if (o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

bool Watching() { return ClimbWatch::instance != nullptr && ClimbWatch::instance->active(); }

// The character select is open: its carousel shows the figures, and a faded one beside them
// would read as one of the cast.
bool Choosing() {
    const UIControl* ui = UIControl::instance;
    return ui != nullptr && ui->panelSelect != nullptr && ui->panelSelect->activeInHierarchy();
}

}  // namespace

void GhostControl::OnCreate() {
    SetInstance(this);
    Show(figure, false);
    if (splitLabel != nullptr) Show(&splitLabel->object(), false);
}

void GhostControl::OnStart() {
    const DataManager* dm = DataManager::instance;
    level_ = GameControl::instance != nullptr ? GameControl::instance->currentLevel
             : dm != nullptr                  ? dm->GetCurrentLevel()
                                              : 0;
    record_.reset();
    if (const ClimbRecord* r = dm != nullptr ? dm->ghosts().Find(level_) : nullptr) {
        record_ = *r;
        record_->input.clear();  // kept for playing the climb again, not for racing it
        record_->input.shrink_to_fit();
    }
    PlaceFigure();
}

void GhostControl::OnTick(float dt) {
    TakeSplits();
    if (splitLeft_ > 0.0f) splitLeft_ -= dt;
    PlaceFigure();
    PlaceSplit();
}

void GhostControl::SetOn(bool on) {
    on_ = on;
    PlaceFigure();
    PlaceSplit();
}

bool GhostControl::Racing() const { return record_.has_value() && !Watching(); }

bool GhostControl::figureShown() const { return figure != nullptr && figure->activeInHierarchy(); }

bool GhostControl::splitShown() const { return splitLabel != nullptr && splitLabel->object().activeInHierarchy(); }

Color GhostControl::SplitColor(double delta) const {
    // The colour follows the text: a split that rounds to "+0.0 s" reads as even.
    const std::string text = SplitText(delta);
    if (text == SplitText(0.0)) return evenColor;
    return text.front() == '-' ? aheadColor : behindColor;
}

void GhostControl::PlaceFigure() {
    const bool shown = on_ && Racing() && figure != nullptr && !Choosing();
    Show(figure, shown);
    if (!shown) return;
    // Before the first leap the clock reads 0: the record's first sample, the start pose.
    const ClimbRecorder* recorder = ClimbRecorder::instance;
    const double seconds = recorder != nullptr ? recorder->climbSeconds() : 0.0;
    figure->SetPosition({figureOffset.x, record_->HeightAt(seconds) + figureOffset.y});
    const int character = GameControl::instance != nullptr ? GameControl::instance->currentCharacter : 0;
    if (character != worn_ && character >= 0 && static_cast<size_t>(character) < figures.size()) {
        if (auto* sr = figure->GetComponent<SpriteRenderer>()) sr->SetSprite(figures[static_cast<size_t>(character)]);
        worn_ = character;
    }
}

void GhostControl::TakeSplits() {
    const ClimbRecorder* recorder = ClimbRecorder::instance;
    if (recorder == nullptr || !Racing()) return;
    const std::vector<std::int32_t>& mine = recorder->splitFrames();
    // A win reaches every marker up to the goal as it ends, as a won record's splits say: the
    // goal's marker then gives the split of the whole climb.
    size_t reached = mine.size();
    const bool won = GameControl::instance != nullptr && GameControl::instance->levelWon && recorder->ended();
    if (won && DataManager::instance != nullptr) {
        const float goal = DataManager::instance->levelHeight(level_) / static_cast<float>(ClimbRecord::kMarkerGap);
        if (goal > static_cast<float>(reached)) reached = static_cast<size_t>(goal);
    }
    const auto endFrame = static_cast<std::int32_t>(std::lround(recorder->climbSeconds() * ClimbRecord::kFramesPerSecond));
    // Several markers in one frame (a long fall caught high is not one): the latest is shown.
    while (markersTaken_ < reached) {
        const int k = static_cast<int>(++markersTaken_);
        const std::optional<double> theirs = record_->SplitTime(k);
        if (!theirs) continue;  // the record never got this high
        const std::int32_t at = markersTaken_ <= mine.size() ? mine[markersTaken_ - 1] : endFrame;
        split_ = static_cast<double>(at) / ClimbRecord::kFramesPerSecond - *theirs;
        splitMarker_ = k;
        splitLeft_ = splitTime;
        if (splitLabel != nullptr) {
            splitLabel->SetText(SplitText(*split_));
            splitLabel->color = SplitColor(*split_);
        }
    }
}

void GhostControl::PlaceSplit() {
    if (splitLabel == nullptr) return;
    const bool shown = on_ && Racing() && splitMarker_ > 0 && splitLeft_ > 0.0f && cam != nullptr;
    Show(&splitLabel->object(), shown);
    if (!shown) return;
    // The label lives on the canvas; it is put where the marker's spot shows this frame, so it
    // rides with the wall as the view climbs on.
    const Vec2 screen = engine().input().screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const Vec2 world{splitAt.x, static_cast<float>(splitMarker_ * ClimbRecord::kMarkerGap) + splitAt.y};
    const Vec2 px = cam->WorldToScreenPoint(world, screen);
    const float scale = UiElement::CanvasScale(screen.x, screen.y);
    const Vec2 origin = UiElement::CanvasOrigin(screen.x, screen.y);
    Rect& r = splitLabel->rect;
    r.x = (px.x - origin.x) / scale - r.w / 2;
    r.y = (px.y - origin.y) / scale - r.h / 2;
}

}  // namespace hh
