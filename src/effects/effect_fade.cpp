/*
 * Derives a sprite's alpha and size from one age counter: ticks advance it, a transform change
 * resets it, and Apply scales the look captured at creation, so repeated calls do not compound.
 */
#include "effects/effect_fade.hpp"

#include <algorithm>

#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

void EffectFade::OnCreate() {
    renderer_ = object().GetComponent<SpriteRenderer>();
    if (renderer_ != nullptr) {
        color_ = renderer_->color;
        size_ = renderer_->size();
    }
    age_ = 0.0f;
}

void EffectFade::OnTransformChanged() {
    // Physics moves the piece without telling its components, so this is game code putting it
    // back: a new burst.
    age_ = 0.0f;
    Apply();
}

void EffectFade::OnTick(float dt) {
    age_ += dt;
    if (age_ >= holdTime + fadeTime) {
        object().SetActive(false);
        return;
    }
    Apply();
}

void EffectFade::Apply() {
    if (renderer_ == nullptr) return;
    // With the default times, age 0.55 gives 0.25 / 0.5, half faded. A zero fadeTime skips the
    // division and keeps full strength until OnTick hides the piece.
    const float fade = fadeTime > 0.0f ? std::clamp((age_ - holdTime) / fadeTime, 0.0f, 1.0f) : 0.0f;
    const float life = holdTime + fadeTime;
    const float grow = life > 0.0f ? std::clamp(age_ / life, 0.0f, 1.0f) : 0.0f;
    renderer_->color = {color_.r, color_.g, color_.b, color_.a * (1.0f - fade)};
    renderer_->SetSize(size_ * (1.0f + (endSizeScale - 1.0f) * grow));
}

}  // namespace hh
