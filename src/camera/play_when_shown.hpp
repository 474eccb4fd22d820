// Restarts the particle effect on its object each time the object becomes active: a weather
// that runs by itself (snow, the sunny dust motes) from the moment its background is shown,
// since the camera deactivates and reactivates the weather objects when it applies a background.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class PlayWhenShown : public ComponentOf<PlayWhenShown> {
public:
    std::string TypeName() const override { return "PlayWhenShown"; }

    void OnActiveChanged(bool activeInHierarchy) override;
};

}  // namespace hh
