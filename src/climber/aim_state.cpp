/*
 * Copies the aim guide's present state into a JSON object, reading through the guide's accessors
 * and changing nothing.
 */
#include "climber/aim_state.hpp"

#include "climber/aim_guide.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

nlohmann::json AimStateJson() {
    const AimGuide* guide = AimGuide::instance;
    if (guide == nullptr) return nullptr;
    nlohmann::json aim = nlohmann::json::object();
    aim["on"] = guide->on();
    const SceneObject* target = guide->target();
    // Both branches must be JSON values; the default-constructed one is null, so the key stays
    // present without a target.
    aim["target"] = target != nullptr ? nlohmann::json::array({target->position().x, target->position().y}) : nlohmann::json();
    aim["assist"] = guide->assist();
    if (const LeapWindow* w = guide->next())
        aim["next"] = {{"frame", w->shownFrame}, {"best", w->bestFrame}, {"target", {w->target.x, w->target.y}}};
    else
        aim["next"] = nullptr;
    return aim;
}

}  // namespace hh
