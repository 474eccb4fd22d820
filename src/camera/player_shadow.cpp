#include "camera/player_shadow.hpp"

#include "platform/core/scene_object.hpp"

namespace hh {

void PlayerShadow::OnTick(float /*dt*/) {
    const std::vector<SceneObject*>& sources = win ? winTarget : targetParts;
    for (size_t i = 0; i < shadowParts.size() && i < sources.size(); ++i) {
        SceneObject* part = shadowParts[i];
        const SceneObject* source = sources[i];
        if (part == nullptr || source == nullptr) continue;
        // An inactive source still has its last pose, so the shadow keeps copying it.
        part->SetPosition(source->position() + Vec2{shadowOffset.x, shadowOffset.y});
        part->SetRotation(source->rotation());
        part->SetDepth(source->depth() + shadowOffset.z);
    }
}

}  // namespace hh
