// A party light that sweeps to and fro: its object turns `swingDegrees` either side of
// `centreDegrees`, once there and back every `period` seconds (a sine, so it eases at the
// ends). `phase` (0 to 1, of a period) sets lights apart.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class LightSweep : public ComponentOf<LightSweep> {
public:
    std::string TypeName() const override { return "LightSweep"; }
    void OnTick(float dt) override;

    // Editor-set fields.
    float centreDegrees = 0.0f;  // local rotation in the middle of the sweep
    float swingDegrees = 10.0f;
    float period = 4.0f;         // seconds
    float phase = 0.0f;

private:
    float time_ = 0.0f;
};

}  // namespace hh
