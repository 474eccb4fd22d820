/*
 * Frees unreferenced assets once at creation, then polls two keys on each tick and asks the engine
 * for the matching scene.
 */
#include "devtools/dev_control.hpp"

#include "platform/audio/audio_device.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"

namespace hh {

void DevControl::OnCreate() {
    engine().assets().ReleaseUnused();
    engine().audio().ReleaseUnusedClips();
}

void DevControl::OnTick(float /*dt*/) {
    const Input& input = engine().input();
    if (input.GetKeyDown("L")) engine().LoadScene("StartUp");
    if (input.GetKeyDown("E")) engine().LoadScene("Empty");
}

}  // namespace hh
