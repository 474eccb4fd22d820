// The one-shot start-up object of the "StartUp" scene: at its start it loads "Main" (whose own
// check loads "Boot" first when the boot objects are absent).
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class StartUp : public ComponentOf<StartUp> {
public:
    std::string TypeName() const override { return "StartUp"; }
    void OnStart() override;
};

}  // namespace hh
