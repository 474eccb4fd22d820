// A height counter: a number drawn with digit sprites that stands on the wall at the height it
// shows (one unit is one metre). The camera keeps three of them around its view, every 10 m.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace hh {

class Sprite;
class SpriteRenderer;

class CounterControl : public ComponentOf<CounterControl> {
public:
    std::string TypeName() const override { return "CounterControl"; }

    // Editor-set fields.
    std::vector<SpriteRenderer*> numSRs;             // digit places, units first; at least five
    std::vector<std::shared_ptr<Sprite>> numSprites; // element d draws the digit d

    // Places the counter at (-3.4, val) and shows `val`; deactivates it for val <= 0.
    // Never activates it: the caller does.
    void SetCounter(int val);
    // SetCounter(30).
    void InitializeCounter();

    // Digit places shown for `val`: 2 up to 99, 3 up to 999, 4 up to 9999, 5 up to 99999,
    // 0 above (and for val <= 0). Values 1 to 9 get two places, with a leading 0.
    static int PlacesFor(int val);

    static constexpr float kCounterX = -3.4f;  // left of the wall's centre line, units
};

}  // namespace hh
