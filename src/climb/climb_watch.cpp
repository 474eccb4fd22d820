/*
 * Replays a stored climb through the normal input path and judges whether it ends as recorded.
 * OnCreate copies the record and parses its input; without both, active() stays false and the
 * other entry points do nothing to the climb. While the verdict is "playing", Feed supplies each
 * frame's events, and either ClimbEnded or the lateness test in OnTick settles the verdict through
 * Judge. Leave then clears the request in the data manager and reloads "Main", either after a
 * pause or at once when the player asks.
 */
#include "climb/climb_watch.hpp"

#include <cstdio>

#include "climb/climb_recorder.hpp"
#include "climber/aim_guide.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/input_script.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

}  // namespace

void ClimbWatch::OnCreate() {
    SetInstance(this);
    DataManager* dm = DataManager::instance;
    if (dm == nullptr || !dm->watching) return;
    std::string error;
    std::optional<std::vector<InputEvent>> events = ParseInputScript(dm->watching->input, error);
    if (!events) {
        // Records are checked as they are read; one made in memory can still be wrong.
        engine().log().Write("watch: the record's input cannot be played (" + error + ")");
        // Clearing the request lets the scene go on as an ordinary climb, since record_ is still
        // empty.
        dm->watching.reset();
        return;
    }
    // A copy, so the record outlives the reset of dm->watching in Leave. It is set only after the
    // input has parsed, so active() also means that player_ exists.
    record_ = *dm->watching;
    player_ = std::make_shared<ReplayPlayer>(std::move(*events));
    verdict_ = "playing";
}

void ClimbWatch::OnStart() {
    if (bar != nullptr) bar->SetActive(active());
    if (endText != nullptr) endText->object().SetActive(false);
    if (!active()) return;
    const DataManager* dm = DataManager::instance;
    const std::string name = dm != nullptr ? dm->GetlevelData(record_->level).levelName : std::string();
    // A win shows its time, any other climb its height cut to whole metres: 37.8 gives "37m".
    if (barText != nullptr)
        barText->SetText("YOUR BEST  " + name + "  " + (record_->won ? Seconds(record_->time()) : std::to_string(static_cast<int>(record_->height)) + "m"));
    engine().log().Write("watch: the best climb of level " + std::to_string(record_->level) + " plays again");
}

void ClimbWatch::ApplySettings() {
    if (!active()) return;
    if (SoundManager* sound = SoundManager::instance) {
        // The cries are drawn from the generator only while sound is on: the record's setting
        // decides the draws; the player's decides whether anything is heard.
        sound->drawOnly = record_->settings.sound && !sound->soundOn;
        // Set last, because the line above needs the player's own value. With the record on and
        // the player off, drawOnly becomes true and then soundOn true: the draws happen as
        // recorded, in silence.
        sound->soundOn = record_->settings.sound;
    }
    if (AimGuide* guide = AimGuide::instance) guide->SetAssist(record_->settings.assist);
}

// The order matters: the player's wish to leave is read first, then the player's input is dropped,
// and only then do the record's events go in. Dropping first would make leaving impossible, and
// dropping last would remove the replay's new events.
void ClimbWatch::Feed(Engine& e) {
    if (!active()) return;
    Input& input = e.input();
    // The way out: the bar's button, Escape (a phone's back), a controller's B or Back.
    bool leave = input.GetKeyDown("Escape") || input.GetPadDown("B") || input.GetPadDown("Back");
    const Button* out = leaveButton != nullptr ? leaveButton->GetComponent<Button>() : nullptr;
    for (int i = 0; i < input.touchCount() && !leave; ++i) {
        const Touch& t = input.GetTouch(i);
        leave = t.phase == TouchPhase::Began && out != nullptr && ButtonAt(e, t.position) == out;
    }
    // Touches the replay began in earlier frames are kept, so a long hold survives the clearing.
    // This also runs after the verdict, when no more events are fed.
    input.DropAllBut(player_->ownTouches());
    if (leave && !leaving_) {
        Leave();
        return;
    }
    const ClimbRecorder* recorder = ClimbRecorder::instance;
    if (verdict_ == "playing" && recorder != nullptr) player_->Feed(recorder->sceneFrame(), e);
}

void ClimbWatch::OnTick(float /*dt*/) {
    if (!active() || verdict_ != "playing") return;
    const ClimbRecorder* recorder = ClimbRecorder::instance;
    // With the record ending at frame 900 and lateFrames at 120, frame 1020 still passes and frame
    // 1021 is judged as different.
    if (recorder != nullptr && recorder->sceneFrame() > record_->endFrame + lateFrames)
        Judge(false, "it had not ended " + std::to_string(lateFrames) + " frames after the record's end (frame " +
                         std::to_string(record_->endFrame) + ")");
}

// Tests the outcome, then the frame, then the height, and reports only the first difference. The
// height is compared exactly, without a tolerance, because a faithful replay repeats the same
// arithmetic.
void ClimbWatch::ClimbEnded(bool won, float height, long long sceneFrame) {
    if (!active() || verdict_ != "playing") return;
    std::string why;
    if (won != record_->won) why = won ? "it won; the record did not" : "it did not win; the record did";
    else if (sceneFrame != record_->endFrame)
        why = "it ended at frame " + std::to_string(sceneFrame) + ", the record at " + std::to_string(record_->endFrame);
    else if (height != record_->height)
        why = "it reached " + std::to_string(height) + " m, the record " + std::to_string(record_->height) + " m";
    Judge(why.empty(), why);
}

// Both callers first check that the verdict is "playing", and this ends that state, so a climb is
// judged once and only one pause routine starts.
void ClimbWatch::Judge(bool matches, const std::string& why) {
    verdict_ = matches ? "replayed" : "differs";
    engine().log().Write(matches ? "watch: the climb played as recorded (" + Seconds(record_->time()) + ")"
                                 : "watch: the climb no longer plays as recorded: " + why);
    if (endText != nullptr) {
        endText->SetText(matches ? "THAT WAS YOUR BEST" : "THIS CLIMB NO LONGER PLAYS\nTHE SAME ON THIS VERSION");
        endText->object().SetActive(true);
    }
    StartRoutine(LeaveAfterPause());
}

Routine ClimbWatch::LeaveAfterPause() {
    co_await WaitSeconds{endPause};
    Leave();
}

void ClimbWatch::Leave() {
    // The pause routine and the leave button can both arrive here; only the first call loads the
    // scene.
    if (leaving_) return;
    leaving_ = true;
    if (DataManager* dm = DataManager::instance) {
        dm->watching.reset();
        // GameControl::InitializeScene reads this flag in the reloaded scene, and clears it as it
        // opens the level select.
        dm->levelSelectOnStart = true;
    }
    if (SoundManager* sound = SoundManager::instance) sound->drawOnly = false;
    engine().LoadScene("Main");
}

}  // namespace hh
