#include "climb/climb_recorder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "climb/climb_watch.hpp"
#include "climb/game_control.hpp"
#include "climber/aim_guide.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/input_script.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigid_body.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

void ClimbRecorder::OnCreate() {
    SetInstance(this);
    sceneStart_ = engine().sceneStartFrame();
    random_ = engine().sceneStartRandom();
    // Input is taken where the frame begins, before anything has read it: a replay inside the
    // game puts its events there first, so what is kept is what the climb saw.
    engine().SetFrameInputHook([this](Engine& e) {
        if (ClimbWatch* watch = ClimbWatch::instance) watch->Feed(e);
        TakeInput(e);
    });
}

void ClimbRecorder::OnDestroy() { engine().SetFrameInputHook({}); }

long long ClimbRecorder::sceneFrame() const { return engine().frame() - sceneStart_; }

RunSettings ClimbRecorder::CurrentSettings() const {
    RunSettings s;
    s.sound = SoundManager::instance != nullptr && SoundManager::instance->soundOn;
    if (const GameControl* gc = GameControl::instance) {
        s.background = std::clamp(gc->currentBackground, 0, 3);
        s.character = std::max(gc->currentCharacter, 0);
    }
    s.assist = AimGuide::instance != nullptr && AimGuide::instance->assist();
    return s;
}

void ClimbRecorder::TakeInput(Engine& e) {
    if (ended()) return;
    const long long frame = sceneFrame();
    // The settings as the climb's first frame begins: the scene's set-up has applied them and
    // nothing the player does can have changed them yet (what they change later is in the input).
    if (!settingsTaken_) {
        settings_ = CurrentSettings();
        settingsTaken_ = true;
    }
    const Input& input = e.input();
    const Vec2 size = input.screenSize();
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        if (t.phase == TouchPhase::Began) {
            Event ev;
            ev.frame = frame;
            ev.point = {size.x > 0 ? t.position.x / size.x : 0.0f, size.y > 0 ? t.position.y / size.y : 0.0f};
            ev.fingerId = t.fingerId;
            ev.down = true;
            events_.push_back(ev);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // Its own begin, if this recorder saw it (a controller's press of a focused button
            // makes a touch of its own inside the frame, which the pad event brings back).
            for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
                if (it->kind != Event::Kind::Touch || !it->down || it->fingerId != t.fingerId) continue;
                it->down = false;
                it->hold = std::max(1LL, frame - it->frame);
                break;
            }
        }
    }
    for (const std::string& k : input.keysDown()) {
        if (k.empty()) continue;
        Event ev;
        ev.frame = frame;
        ev.kind = Event::Kind::Key;
        ev.name = k;
        std::replace(ev.name.begin(), ev.name.end(), ' ', '_');
        events_.push_back(std::move(ev));
    }
    for (const std::string& b : input.padDown()) {
        Event ev;
        ev.frame = frame;
        ev.kind = Event::Kind::Pad;
        ev.name = b;
        events_.push_back(std::move(ev));
    }
}

void ClimbRecorder::FirstLeap() {
    if (!started()) firstLeapFrame_ = sceneFrame();
}

void ClimbRecorder::OnTick(float /*dt*/) {
    if (!started() || ended() || climber == nullptr) return;
    const long long since = sceneFrame() - firstLeapFrame_;
    if (since > ClimbRecord::kMaxFrames) return;
    if (since % ClimbRecord::kFramesPerSample == 0 && climber->playerBody != nullptr) {
        const float y = climber->playerBody->object().position().y;
        heightsCm_.push_back(static_cast<std::int32_t>(std::lround(std::clamp(y, -1e6f, 1e6f) * 100.0f)));
    }
    while (climber->heightRecord >= static_cast<float>(ClimbRecord::kMarkerGap) * static_cast<float>(splitFrames_.size() + 1))
        splitFrames_.push_back(static_cast<std::int32_t>(since));
}

double ClimbRecorder::climbSeconds() const {
    if (!started()) return 0.0;
    const long long last = ended() ? endFrame_ : sceneFrame();
    return static_cast<double>(last - firstLeapFrame_) / ClimbRecord::kFramesPerSecond;
}

std::string ClimbRecorder::InputText() const {
    std::string text;
    char line[96];
    const long long now = ended() ? endFrame_ : sceneFrame();
    for (const Event& ev : events_) {
        switch (ev.kind) {
            case Event::Kind::Touch: {
                // A touch still down at the end is kept as held up to the frame after the end.
                const long long held = ev.down ? std::max(1LL, now + 1 - ev.frame) : ev.hold;
                const long long hold = std::min(held, kMaxTouchHoldFrames);
                if (hold <= 1)
                    std::snprintf(line, sizeof line, "%lld touch %.9g %.9g\n", ev.frame, ev.point.x, ev.point.y);
                else
                    std::snprintf(line, sizeof line, "%lld touch %.9g %.9g %lld\n", ev.frame, ev.point.x, ev.point.y, hold);
                text += line;
                break;
            }
            case Event::Kind::Key:
                text += std::to_string(ev.frame) + " key " + ev.name + "\n";
                break;
            case Event::Kind::Pad:
                text += std::to_string(ev.frame) + " pad " + ev.name + "\n";
                break;
        }
    }
    return text;
}

ClimbRecord ClimbRecorder::Finish(int level, bool won, float levelHeight) {
    if (!ended()) endFrame_ = sceneFrame();
    ClimbRecord r;
    r.level = level;
    r.won = won;
    r.firstLeapFrame = started() ? firstLeapFrame_ : endFrame_;
    r.endFrame = endFrame_;
    r.height = climber != nullptr ? climber->heightRecord : 0.0f;
    r.heightsCm = heightsCm_;
    r.splitFrames = splitFrames_;
    // A win passes every marker up to the goal at its last frame, if not before.
    if (won) {
        const auto markers = static_cast<size_t>(std::floor(levelHeight / static_cast<float>(ClimbRecord::kMarkerGap)));
        while (r.splitFrames.size() < markers) r.splitFrames.push_back(static_cast<std::int32_t>(r.climbFrames()));
    }
    r.random = random_;
    r.settings = settingsTaken_ ? settings_ : CurrentSettings();
    r.input = InputText();
    return r;
}

}  // namespace hh
