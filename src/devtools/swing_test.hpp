// A placeholder for swing experiments in the test scene: it holds a physics body and does
// nothing with it.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class RigidBody;

class SwingTest : public ComponentOf<SwingTest> {
public:
    RigidBody* rb = nullptr;  // editor-set

    std::string TypeName() const override { return "SwingTest"; }
};

}  // namespace hh
