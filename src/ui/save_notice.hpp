// A short notice over the climb when the game's progress cannot be saved ("Progress can't be
// saved: read-only folder"). It shows once per run, from the first frame after the data
// manager reports a failed save, stays for `holdSeconds`, then fades out over `fadeSeconds`.
// The time runs in the data manager's run state, so a scene load does not start it again.
// Play is never held up: the notice takes no touches.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class Panel;
class SceneObject;
class TextLabel;

class SaveNotice : public ComponentOf<SaveNotice> {
public:
    // Editor-set.
    SceneObject* box = nullptr;   // the notice's object, shown only while it is up
    Panel* backing = nullptr;     // its background, faded with the text
    TextLabel* text = nullptr;
    float holdSeconds = 4.0f;     // fully shown
    float fadeSeconds = 1.0f;     // then fading to nothing

    static constexpr const char* kPrefix = "Progress can't be saved: ";

    std::string TypeName() const override { return "SaveNotice"; }
    void OnStart() override;
    void OnTick(float dt) override;

private:
    void SetOpacity(float alpha);

    float backingAlpha_ = 1.0f;
};

}  // namespace hh
