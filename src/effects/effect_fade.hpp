// On one piece of a burst effect (a dirt chip, the chalk puff): the piece shows at full
// strength for `holdTime`, then fades out (and grows or shrinks towards `endSizeScale`) over
// `fadeTime`, and then hides itself so it is neither drawn nor simulated while it waits in the
// pool. Each time game code puts the piece back in place (the burst's reset, or the effect
// being placed) it starts again from full strength; ObjectExploder shows it again.
// Units: seconds.
#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class SpriteRenderer;

class EffectFade : public ComponentOf<EffectFade> {
public:
    // Editor-set.
    float holdTime = 0.3f;
    float fadeTime = 0.5f;
    float endSizeScale = 1.0f;  // drawn size at the end of the fade, relative to the start

    std::string TypeName() const override { return "EffectFade"; }
    void OnCreate() override;  // the piece's sprite renderer, its colour and size as drawn now
    void OnTick(float dt) override;
    void OnTransformChanged() override;

    float age() const { return age_; }

private:
    void Apply();

    SpriteRenderer* renderer_ = nullptr;
    Color color_;
    Vec2 size_;
    float age_ = 0.0f;  // seconds since the piece was last put in place
};

}  // namespace hh
