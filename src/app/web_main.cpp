// The browser's entry point (Emscripten builds only). The page passes the options of its query
// (?seed=N&autoplay=1...) as arguments, so the command line's own parser reads them, and mounts
// the saves before main runs. The run is the same GameSession as the native game's; the
// browser's animation frames call its frame, paced to the fixed 60 frames a second.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "app/frame_pacer.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/state_dump.hpp"
#include "climb/game_control.hpp"
#include "data/data_manager.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/video/web_backend.hpp"
#include "platform/web/browser_saves.hpp"
#include "ui/ui_control.hpp"

namespace {

std::optional<hh::Options> options;
std::unique_ptr<hh::GameSession> session;  // lives until the page goes
hh::FramePacer pacer;
bool running = false;

// Tells the page that the run is over (or never started), with the exit code.
EM_JS(void, ReportExit, (int code), {
    if (Module['onGameExit']) Module['onGameExit'](code);
});

// What the page does for a phone around the climb: it keeps the screen awake while a climb
// runs, and buzzes briefly at a catch and at a fall when the sound is on.
EM_JS(void, ReportClimbing, (int climbing), {
    if (Module['onClimbing']) Module['onClimbing'](climbing !== 0);
});
EM_JS(void, ReportMoment, (const char* what), {
    if (Module['onMoment']) Module['onMoment'](UTF8ToString(what));
});

bool Shown(const hh::SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

// After each frame: whether a climb runs on screen (begun, not ended, no panel over it), and the
// catches and the fall of the climber since the last frame.
void WatchClimb(hh::Engine& engine) {
    static bool wasClimbing = false, wasGripping = false, wasAlive = false;
    const hh::GameControl* gc = engine.sceneName() == "Main" ? hh::GameControl::instance : nullptr;
    const hh::PlayerPhysicsControl* ppc =
        gc != nullptr && gc->playerActive != nullptr ? gc->playerActive->GetComponent<hh::PlayerPhysicsControl>() : nullptr;
    const hh::UIControl* ui = hh::UIControl::instance;
    const bool panelOpen = ui != nullptr && (Shown(ui->panelMenu) || Shown(ui->panelSelect) ||
                                             Shown(ui->panelLevelSelect) || Shown(ui->panelChallenges));
    const bool climbing = ppc != nullptr && ppc->isStarted && ppc->isAlive && !gc->levelWon && !panelOpen;
    if (climbing != wasClimbing) ReportClimbing(climbing ? 1 : 0);
    wasClimbing = climbing;
    const bool gripping = ppc != nullptr && ppc->isGripping, alive = ppc != nullptr && ppc->isAlive;
    const bool caught = gripping && !wasGripping, fell = !alive && wasAlive;
    if ((caught || fell) && ppc != nullptr && ppc->isStarted && engine.prefs().GetInt("Sound") == 1) {
        if (caught) ReportMoment("catch");
        if (fell) ReportMoment("fall");
    }
    wasGripping = gripping;
    wasAlive = alive;
}

// Runs one frame of the game; false once the run is over.
bool RunFrame() {
    if (!session->Frame()) {
        running = false;
        ReportClimbing(0);
        ReportExit(session->Finish());
        return false;
    }
    WatchClimb(session->engine());
    return true;
}

// How long a display callback of a headless run (?headless=1) keeps running frames, in
// milliseconds: as fast as the page can, with the browser still answering in between.
constexpr double kHeadlessSliceMs = 12.0;

void OnDisplayFrame(void*) {
    if (running && !session->paced()) {
        // Headless: nothing is drawn (but the screenshots asked for), so frames are not paced
        // to the display, as natively: the same frames, only faster.
        const double until = emscripten_get_now() + kHeadlessSliceMs;
        while (RunFrame() && emscripten_get_now() < until) {
        }
    } else if (running) {
        if (!pacer.Due(emscripten_get_now())) return;
        // The climb waits while the canvas cannot be drawn on (a lost WebGL context).
        if (hh::WebDrawingLost(session->engine().log())) {
            // Nothing runs; the saves of earlier frames are still stored below.
        } else {
            RunFrame();
        }
    }
    hh::StoreSavesAfterFrame();
    // After the last frame the loop lives on until the saves of the last frames are stored.
    if (!running && !hh::SavesPending()) emscripten_cancel_main_loop();
}

// The saves are loaded: the run starts.
void StartRun(bool /*persistent*/) {
    int exitCode = 0;
    session = hh::GameSession::Start(*options, exitCode);
    if (!session) {
        ReportExit(exitCode);
        return;
    }
    running = true;
    // 0: at the display's rate (requestAnimationFrame); false: this function returns.
    emscripten_set_main_loop_arg(OnDisplayFrame, nullptr, 0, false);
}

}  // namespace

// The JSON of --state for the run as it is now (a string the page reads through
// handholdState()); "null" before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* handhold_state() {
    static std::string text;
    text = session ? hh::BuildState(session->engine()).dump(2) + "\n" : std::string("null");
    return text.c_str();
}

// The best climbs file of the run as it is in memory ("null" before the saves are loaded), for
// the page's handholdBestClimbs() and the link that sends one climb (handholdClimbLink()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* handhold_best_climbs() {
    static std::string text;
    const hh::DataManager* dm = hh::DataManager::instance;
    text = session && dm != nullptr && dm->validSetup ? dm->ghosts().Encode() : std::string("null");
    return text.c_str();
}

// Plays a best climb handed to the page (a dropped file, a link): "" when it plays, else why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* handhold_watch(const char* text) {
    static std::string error;
    error.clear();
    if (!session) {
        error = "the game has not started yet";
    } else if (!session->Watch(text != nullptr ? text : "", error) && error.empty()) {
        error = "it cannot be played";
    }
    return error.c_str();
}

// 1 while the browser's stored copy of the saves lags behind the files (handholdSavesPending()).
extern "C" EMSCRIPTEN_KEEPALIVE int handhold_saves_pending() { return hh::SavesPending() ? 1 : 0; }

int main(int argc, char** argv) {
    int exitCode = 0;
    options = hh::ParseOptions(argc, argv, exitCode);
    if (!options) {
        ReportExit(exitCode);
        return exitCode;
    }
    // The data folder is mounted first, at the path the game will use (the command line's
    // rules: --data-dir, else the default folder).
    hh::LoadSaves(options->dataDir.empty() ? hh::DataFolder::DefaultPath() : options->dataDir, StartRun);
    // The runtime stays alive after main returns (no exit), for the callbacks.
    return 0;
}

#endif  // __EMSCRIPTEN__
