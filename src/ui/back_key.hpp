// Escape as a phone's back button on the screens of the "Main" scene: it closes the panel on
// top (character select, challenges, level select, menu, in that order of depth), or opens the
// menu during a climb. While an end-of-climb button (death, win, unlock) is shown it does
// nothing: that button is the one way on, and the menu must not cover it. M turns the sound on
// or off, as the menu's sound buttons do (their click, the "Sound" key). A game controller's B is
// Escape; its Start opens the menu during a climb and, from the menu or a panel it opened, goes
// straight back to the climb (with an end-of-climb button shown it too does nothing).
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class BackKey : public ComponentOf<BackKey> {
public:
    std::string TypeName() const override { return "BackKey"; }
    void OnTick(float dt) override;
};

}  // namespace hh
