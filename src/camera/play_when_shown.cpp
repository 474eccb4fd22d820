/*
 * Plays the effect found on the same object upon activation; deactivation, or having no effect,
 * does nothing.
 */
#include "camera/play_when_shown.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/video/particle_effect.hpp"

namespace hh {

void PlayWhenShown::OnActiveChanged(bool activeInHierarchy) {
    if (!activeInHierarchy) return;
    if (auto* effect = object().GetComponent<ParticleEffect>()) effect->Play();
}

}  // namespace hh
