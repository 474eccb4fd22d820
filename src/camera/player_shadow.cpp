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
    // A part's world pose is held relative to its parent, so moving a parent carries every part
    // below it along. Parts are therefore placed outermost first (fewest ancestors first): each
    // one is placed after everything above it has moved and keeps its pose, whatever the order
    // of the lists.
    if (orderedFor_ != shadowParts) {
        orderedFor_ = shadowParts;
        order_.resize(shadowParts.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        const auto depth = [&](size_t i) { return shadowParts[i] != nullptr ? Depth(*shadowParts[i]) : 0; };
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return depth(a) < depth(b); });
    }
    for (const size_t i : order_) {
        if (i >= sources.size()) continue;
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
