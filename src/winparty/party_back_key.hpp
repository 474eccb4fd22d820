// Escape as a phone's back button in the dance party (and a game controller's B): it leaves for
// the climb, like the back button on the screen.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class WinControl;

class PartyBackKey : public ComponentOf<PartyBackKey> {
public:
    std::string TypeName() const override { return "PartyBackKey"; }
    void OnStart() override;  // says so when there is no controller to go back through
    void OnTick(float dt) override;

    WinControl* control = nullptr;  // editor-set
};

}  // namespace hh
