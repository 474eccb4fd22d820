#include "camera/play_when_shown.hpp"

#include "platform/particle_effect.hpp"
#include "platform/scene_object.hpp"

namespace hh {

void PlayWhenShown::OnActiveChanged(bool activeInHierarchy) {
    if (!activeInHierarchy) return;
    if (auto* effect = object().GetComponent<ParticleEffect>()) effect->Play();
}

}  // namespace hh
