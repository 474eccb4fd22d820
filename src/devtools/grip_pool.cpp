/*
 * Lays two rings of existing grip objects and moves them along with the camera, so no grip is
 * created on the way. OnStart checks both rings and lays the first window; OnTick compares the
 * camera with gripPosition and has PlaceGrips shift one main and four intermediate grips per step.
 * Between steps each index must name the highest grip of its ring, because both directions start
 * from it.
 */
#include "devtools/grip_pool.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

namespace {

// The intermediate grips laid by one step, nearest the window's centre first (units from p).
constexpr float kStepOffsets[4] = {6.5f, 9.0f, 11.5f, 14.0f};
// The start-up's lowest intermediate grip.
constexpr float kLowestIntermediate = -14.0f;

// Corrects an index that moved by one entry, which is all the callers do: with 3 entries, 3
// becomes 0 and -1 becomes 2.
void Wrap(std::int32_t& index, size_t count) {
    const auto n = static_cast<std::int32_t>(count);
    if (index >= n)
        index = 0;
    else if (index < 0)
        index = n - 1;
}

void Place(SceneObject* grip, float height) { grip->SetPosition({0.0f, height}); }

}  // namespace

void GripPool::CheckIndex() { Wrap(gripIndex, grips.size()); }

void GripPool::CheckIndexB() { Wrap(gripIndexB, gripListB.size()); }

void GripPool::OnStart() {
    // Shorter rings would lay one object twice (and an empty one has nothing to lay): the
    // placer stays off, and the rest of the scene goes on.
    bool missing = grips.size() < kMainGrips || gripListB.size() < kIntermediateGrips;
    // Place dereferences its grip, so an empty entry anywhere in a ring counts as missing, even
    // beyond those laid at start.
    for (const SceneObject* g : grips) missing = missing || g == nullptr;
    for (const SceneObject* g : gripListB) missing = missing || g == nullptr;
    if (missing) {
        engine().log().Write("GripPool: needs " + std::to_string(kMainGrips) + " main and " +
                             std::to_string(kIntermediateGrips) + " intermediate grips, has " +
                             std::to_string(grips.size()) + " and " + std::to_string(gripListB.size()) +
                             " (or an empty entry); no grips are laid");
        SetEnabled(false);
        return;
    }
    StartGrips();
}

void GripPool::StartGrips() {
    gripIndex = -1;
    gripIndexB = -1;
    gripIndex = 0;
    // The ring has at least three entries, so the index never wraps here and ends at 2, the grip
    // at height 10.
    for (int k = 0; k < kMainGrips; ++k) {
        if (k > 0) ++gripIndex;
        Place(grips[static_cast<size_t>(gripIndex)], -kMainSpacing + kMainSpacing * static_cast<float>(k));
        CheckIndex();
    }
    for (int k = 0; k < kIntermediateGrips; ++k) {
        ++gripIndexB;
        Place(gripListB[static_cast<size_t>(gripIndexB)], kLowestIntermediate + kIntermediateSpacing * static_cast<float>(k));
        CheckIndexB();
    }
}

void GripPool::OnTick(float /*dt*/) {
    const Input& input = engine().input();
    if (input.GetKeyDown("Up")) PlaceGrips(1);
    if (input.GetKeyDown("Down")) PlaceGrips(-1);
    if (camTrans == nullptr) return;
    const float camY = camTrans->position().y;
    if (camY >= gripPosition + kWindowStep) {
        // The centre moves first because PlaceGrips lays around it. A tick makes at most one step
        // each way: a camera jumping from 0 to 25 moves the window to 10, then to 20 on the next
        // tick.
        gripPosition += kWindowStep;
        PlaceGrips(1);
    }
    if (camY <= gripPosition - kWindowStep) {
        gripPosition -= kWindowStep;
        PlaceGrips(-1);
    }
}

void GripPool::PlaceGrips(int dir) {
    const float p = gripPosition;
    if (dir >= 1) {
        // The index names the highest grip, so it advances before placing. From the start-up, 2
        // wraps to 0 and the grip at -10 goes to 20 for centre 10.
        ++gripIndex;
        CheckIndex();
        Place(grips[static_cast<size_t>(gripIndex)], p + kMainSpacing);
        for (const float offset : kStepOffsets) {
            ++gripIndexB;
            CheckIndexB();
            Place(gripListB[static_cast<size_t>(gripIndexB)], p + offset);
        }
    } else {
        // Here the highest grip itself moves down, so placing comes before stepping back to the
        // new highest.
        Place(grips[static_cast<size_t>(gripIndex)], p - kMainSpacing);
        --gripIndex;
        CheckIndex();
        for (const float offset : kStepOffsets) {
            Place(gripListB[static_cast<size_t>(gripIndexB)], p - offset);
            --gripIndexB;
            CheckIndexB();
        }
    }
}

}  // namespace hh
