/*
 * Moves a counter to the height it shows and draws that height digit by digit, units first, one
 * renderer per place.
 */
#include "camera/counter_control.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

int CounterControl::PlacesFor(int val) {
    if (val <= 0) return 0;
    if (val <= 99) return 2;
    if (val <= 999) return 3;
    if (val <= 9999) return 4;
    if (val <= 99999) return 5;
    return 0;
}

void CounterControl::SetCounter(int val) {
    object().SetPosition({kCounterX, static_cast<float>(val)});
    // Clearing every place first keeps digits of a longer earlier number from staying beside a
    // shorter one.
    for (SpriteRenderer* sr : numSRs)
        if (sr != nullptr) sr->color = Color::Clear();
    if (val <= 0) {
        object().SetActive(false);
        return;
    }
    const int places = PlacesFor(val);
    int rest = val;
    // 120 draws 0, 2, 1 from the units up; 5 draws 5, then 0, and reads 05.
    for (int k = 0; k < places && k < static_cast<int>(numSRs.size()); ++k) {
        const int digit = rest % 10;
        rest /= 10;
        SpriteRenderer* sr = numSRs[static_cast<size_t>(k)];
        if (sr == nullptr) continue;
        sr->color = Color::White();
        if (digit < static_cast<int>(numSprites.size())) sr->SetSprite(numSprites[static_cast<size_t>(digit)]);
    }
}

void CounterControl::InitializeCounter() { SetCounter(30); }

}  // namespace hh
