/*
 * Builds a JSON snapshot of the climb from GameControl's instance, reaching the climber, camera,
 * timer and grips through its pointers. It only reads. Missing objects are tolerated one by one:
 * flags become false, the height 0, positions null and the timer's text empty, so the keys stay
 * the same whichever part is absent.
 */
#include "climb/climb_state.hpp"

#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/text_label.hpp"
#include "ui/timer.hpp"

namespace hh {

namespace {

nlohmann::json Point(Vec2 p) { return nlohmann::json::array({p.x, p.y}); }

// Uses the hierarchy's activity, so a hold whose own flag is on still reads as not shown while its
// grip is off.
nlohmann::json Hold(const SceneObject& o) {
    return {{"x", o.position().x}, {"y", o.position().y}, {"shown", o.activeInHierarchy()}};
}

}  // namespace

nlohmann::json ClimbStateJson() {
    const GameControl* gc = GameControl::instance;
    if (gc == nullptr) return nullptr;
    nlohmann::json climb = nlohmann::json::object();
    climb["currentLevel"] = gc->currentLevel;
    const PlayerPhysicsControl* ppc =
        gc->playerActive != nullptr ? gc->playerActive->GetComponent<PlayerPhysicsControl>() : nullptr;
    climb["isAlive"] = ppc != nullptr && ppc->isAlive;
    climb["isStarted"] = ppc != nullptr && ppc->isStarted;
    climb["isGripping"] = ppc != nullptr && ppc->isGripping;
    climb["levelWon"] = gc->levelWon;
    climb["heightRecord"] = ppc != nullptr ? ppc->heightRecord : 0.0f;
    climb["climber"] = gc->playerActive != nullptr ? Point(gc->playerActive->position()) : nullptr;
    climb["camera"] = gc->cam != nullptr ? Point(gc->cam->position()) : nullptr;
    const Timer* timer = gc->timer != nullptr ? gc->timer->GetComponent<Timer>() : nullptr;
    climb["timerText"] = timer != nullptr && timer->timerText != nullptr ? timer->timerText->text() : std::string();
    climb["gripPosition"] = gc->gripPosition;
    climb["gripIndex"] = gc->gripIndex;
    // One entry per grip of the ring, in ring order; a pair lists its two holds (right, left).
    nlohmann::json grips = nlohmann::json::array();
    for (const SceneObject* g : gc->gripList) {
        // Null grips are dropped, so gripIndex matches a position in this array only while the
        // ring has no gaps.
        if (g == nullptr) continue;
        nlohmann::json entry = Hold(*g);
        // Replaces Hold's value with the grip's own flag, the one PlaceGrip sets, so an inactive
        // parent does not make each grip look hidden.
        entry["shown"] = g->activeSelf();
        if (g->childCount() >= 2) entry["holds"] = nlohmann::json::array({Hold(g->child(0)), Hold(g->child(1))});
        grips.push_back(std::move(entry));
    }
    climb["grips"] = std::move(grips);
    return climb;
}

}  // namespace hh
