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
    aim["target"] = target != nullptr ? nlohmann::json::array({target->position().x, target->position().y}) : nlohmann::json();
    return aim;
}

}  // namespace hh
