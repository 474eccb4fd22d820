// The grip placer of the "GripTest" scene: two rings of grip objects laid in a window that
// follows the camera in steps of 10 units, with no randomness (the object-pool pattern, as the
// climb's own grip window uses it). Main grips stand 10 apart, intermediate grips 2.5 apart.
// The start-up lays the main grips at -10, 0, 10 and the intermediate ones at -14, -11.5, ...,
// 13.5. A step up to window centre p takes the lowest main grip to p + 10 and the four lowest
// intermediate grips to p + 6.5, p + 9, p + 11.5, p + 14; a step down mirrors it (p - 10 and
// p - 6.5 to p - 14) with the highest ones, so a step down undoes a step up exactly. The step's
// heights sit half a unit off the start-up's: after the first step up there is a 3-unit gap
// (13.5 to 16.5), and from the third step on the intermediate grips stand from p - 13.5 to
// p + 14. gripIndex and gripIndexB name the highest grip of their ring. The Up and Down arrow
// keys make a step without moving the window. All positions are (0, height): the centre line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace hh {

class SceneObject;

class GripPool : public ComponentOf<GripPool> {
public:
    static constexpr int kMainGrips = 3;           // laid at start, and the least `grips` holds
    static constexpr int kIntermediateGrips = 12;  // likewise for `gripListB`
    static constexpr float kMainSpacing = 10.0f;
    static constexpr float kIntermediateSpacing = 2.5f;
    static constexpr float kWindowStep = 10.0f;  // the camera moves the window by this much

    // Editor-set.
    float gripPosition = 0.0f;           // centre height of the window
    std::vector<SceneObject*> grips;      // the ring of main grips, at least 3
    std::vector<SceneObject*> gripListB;  // the ring of intermediate grips, at least 12
    SceneObject* camTrans = nullptr;      // the camera's object; its height moves the window

    std::int32_t gripIndex = -1;   // index in `grips` of the grip laid highest
    std::int32_t gripIndexB = -1;  // index in `gripListB` of the grip laid highest

    std::string TypeName() const override { return "GripPool"; }
    void OnStart() override;
    void OnTick(float dt) override;

    // Wrap the index into its ring: past the end goes to 0, below 0 to the last entry.
    void CheckIndex();
    void CheckIndexB();

private:
    void StartGrips();
    void PlaceGrips(int dir);
};

}  // namespace hh
