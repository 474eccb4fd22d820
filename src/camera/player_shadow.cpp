#include "camera/player_shadow.hpp"

#include <algorithm>

#include "platform/core/scene_object.hpp"

namespace hh {

namespace {

// Ancestors above `o`: 0 for a root object.
int Depth(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

void PlayerShadow::OnStart() { CopyPoses(); }

void PlayerShadow::OnTick(float /*dt*/) { CopyPoses(); }

void PlayerShadow::CopyPoses() {
    const std::vector<SceneObject*>& sources = win ? winTarget : targetParts;
    const size_t count = std::min(shadowParts.size(), sources.size());
    // A part's world pose is held relative to its parent, so moving a parent carries every part
    // below it along. Parts are therefore placed outermost first (fewest ancestors first): each
    // one is placed after everything above it has moved and keeps its pose, whatever the order
    // of the lists.
    int deepest = -1;
    for (size_t i = 0; i < count; ++i)
        if (shadowParts[i] != nullptr) deepest = std::max(deepest, Depth(*shadowParts[i]));
    for (int level = 0; level <= deepest; ++level) {
        for (size_t i = 0; i < count; ++i) {
            SceneObject* part = shadowParts[i];
            const SceneObject* source = sources[i];
            if (part == nullptr || source == nullptr || Depth(*part) != level) continue;
            // An inactive source still has its last pose, so the shadow keeps copying it.
            part->SetPosition(source->position() + Vec2{shadowOffset.x, shadowOffset.y});
            part->SetRotation(source->rotation());
            part->SetDepth(source->depth() + shadowOffset.z);
        }
    }
}

}  // namespace hh
