/*
 * Turns the data manager's failed-save count and the stored start time into the notice's
 * visibility, text and opacity, worked out afresh on each tick from the engine clock.
 */
#include "ui/save_notice.hpp"

#include <algorithm>

#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

void SaveNotice::OnStart() {
    // Kept because SetOpacity overwrites this alpha; each fade step scales the kept value, not the
    // last result.
    if (backing != nullptr) backingAlpha_ = backing->color.a;
    if (box != nullptr) box->SetActive(false);
}

void SaveNotice::OnTick(float /*dt*/) {
    DataManager* dm = DataManager::instance;
    if (dm == nullptr || dm->saveFailures() == 0) return;
    const double now = engine().time();
    // A negative time means the notice has not started yet.
    if (dm->saveNoticeSince < 0.0) dm->saveNoticeSince = now;
    const float up = static_cast<float>(now - dm->saveNoticeSince);  // seconds shown so far
    const bool shown = up < holdSeconds + fadeSeconds;
    if (box != nullptr && box->activeSelf() != shown) box->SetActive(shown);
    if (!shown) return;
    if (text != nullptr) text->SetText(kPrefix + dm->saveFailureReason());
    const float fading = up - holdSeconds;
    // With the default times, 4.25 s after the start gives 1 - 0.25 / 1 = 0.75.
    SetOpacity(fading <= 0.0f ? 1.0f : 1.0f - fading / std::max(fadeSeconds, 1e-6f));
}

void SaveNotice::SetOpacity(float alpha) {
    if (text != nullptr) {
        text->color.a = alpha;
        text->effectColor.a = alpha;
    }
    if (backing != nullptr) backing->color.a = backingAlpha_ * alpha;
}

}  // namespace hh
