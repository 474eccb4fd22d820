#include "scenes/aim_rig.hpp"

#include <string>

#include "climber/aim_guide.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/climber_rig.hpp"

namespace hh {

namespace {

// --- Editor-set values of the aim guide (world units are metres) ---------------------------

// Its own sorting layer, over the holds and under the climber: the arc never hides a hand.
constexpr const char* kAimLayer = "Aim";
// The arc: about a second of flight, looked at in the physics steps (1/60 s) at which the
// hands' triggers meet holds. At the leap's 10-12 m/s the flight of a second rises some five
// metres, two holds' spacing; most arcs end on a hold or a side wall well before.
constexpr float kFlightTime = 1.0f;
constexpr float kStepTime = Engine::kFixedStep;
// Dots: small, half-transparent white, evenly spaced along the arc, the first clear of the
// hands. Twenty-four at 0.3 m cover 7 m of arc, more than a second of flight draws.
constexpr int kDotCount = 24;
constexpr float kFirstDot = 0.3f;
constexpr float kDotSpacing = 0.3f;
constexpr float kDotSize = 0.13f;
constexpr Color kDotColor{1.0f, 1.0f, 1.0f, 0.55f};
// The glow on the hold the arc reaches: the grip highlight's art, smaller and fainter than the
// one on the held grip, so the two are told apart.
constexpr float kTargetSize = 1.0f;
constexpr Color kTargetColor{1.0f, 1.0f, 1.0f, 0.45f};
// The approach cue: the window's hold lit in the ring's colour, a bright magenta that no
// part of the wall, the holds' glow or any weather's particles wears, and the ring itself
// (dark-edged, so it reads on the pale wood and the sky alike). It closes on the rim of the
// lit glow (0.6 m, about twice the hold's 0.32 m) and shrinks 1.5 m a second: a second ahead
// it is 4.2 m across.
constexpr float kCueLightSize = 1.2f;
constexpr Color kCueColor{1.0f, 0.25f, 0.75f, 0.8f};
constexpr Color kRingColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRingClosed = 0.5f * kCueLightSize;
constexpr float kRingSpeed = 1.5f;
// The look-ahead: a second of swing, each frame's leap flown for up to a second (leaps that
// catch a hold above do so after 0.2-0.4 s on the way up, or after 0.6-1 s on the way down:
// the late ones are most of the windows a hang beside a side wall offers, and a longer flight
// finds few more while a flight is most of a frame's cost). After a catch it swings through
// the first 0.3 s unjudged (too near to show), catches up by up to three frames a frame within
// 72 flight steps a frame (a flight cut short goes on in the next), then judges one new frame a
// frame: a frame's look-ahead stays well under 0.5 ms.
constexpr int kLookFrames = 60;
constexpr int kLookBudget = 3;
constexpr int kLookStepBudget = 72;
constexpr int kLookFlightSteps = 60;
// Windows shorter than 9 frames (0.15 s) are not shown until a hang has lasted a while: a
// person's tap lands within about that of the ring's close, and a short window shown draws
// the tap away from a longer one that comes a little later.
constexpr int kMinWindow = 9;
// Where hidden pieces wait (outside the view), as the climber's own highlight does.
constexpr Vec2 kParked = PlayerPhysicsControl::kParkedLight;

std::string Art(const char* name) { return ArtPath(name); }

float TriggerRadius(const SceneObject* o) {
    const CircleCollider* c = o != nullptr ? o->GetComponent<CircleCollider>() : nullptr;
    return c != nullptr ? c->radius() : 0.0f;
}

// A hidden sprite of the guide, parked out of view.
SceneObject& Piece(Engine& e, std::string name, const char* art, float size, Color color) {
    SceneObject& o = e.CreateSpriteObject(std::move(name), e.assets().LoadSprite(Art(art)));
    SpriteRenderer& sr = *o.GetComponent<SpriteRenderer>();
    sr.sortingLayerName = kAimLayer;
    sr.SetSize({size, size});
    sr.color = color;
    o.SetPosition(kParked);
    o.SetActive(false);
    return o;
}

}  // namespace

AimGuide& BuildAimGuide(Engine& e, const ClimberRig& rig, const std::vector<SceneObject*>& gripRing, SceneObject* goal,
                         float wallEdge) {
    SceneObject& root = e.CreateObject("AimGuide");
    AimGuide& guide = root.AddComponent<AimGuide>();
    guide.climber = rig.control;
    guide.flightTime = kFlightTime;
    guide.stepTime = kStepTime;
    guide.wallEdge = wallEdge;
    guide.firstDot = kFirstDot;
    guide.dotSpacing = kDotSpacing;

    // Every hold of the ring: a grip is one hold, or a pair of two.
    for (SceneObject* grip : gripRing) {
        if (grip == nullptr) continue;
        if (grip->CompareTag("Grip")) guide.holds.push_back(grip);
        for (int i = 0; i < grip->childCount(); ++i)
            if (grip->child(i).CompareTag("Grip")) guide.holds.push_back(&grip->child(i));
    }
    // A hand catches a hold when their triggers touch: the reach is the two radii, as built.
    const SceneObject* hand = rig.armLeft != nullptr ? rig.armLeft->FindChild("HandLeft") : nullptr;
    guide.reach = TriggerRadius(hand) + TriggerRadius(guide.holds.empty() ? nullptr : guide.holds.front());

    // The pieces are scene roots: placing one each frame is then a plain move, no transform
    // through a parent.
    for (int i = 0; i < kDotCount; ++i)
        guide.dots.push_back(&Piece(e, "AimDot " + std::to_string(i), "grip_dot", kDotSize, kDotColor));
    SceneObject& light = Piece(e, "AimTarget", "highlight", kTargetSize, kTargetColor);
    guide.targetLight = &light;

    guide.cueLight = &Piece(e, "AimCueLight", "highlight", kCueLightSize, kCueColor);
    guide.ring = &Piece(e, "AimRing", "aim_ring", 2.0f * kRingClosed, kRingColor);
    guide.goal = goal;
    guide.ringClosed = kRingClosed;
    guide.ringSpeed = kRingSpeed;
    guide.minWindow = kMinWindow;
    guide.lookAhead.frames = kLookFrames;
    guide.lookAhead.budget = kLookBudget;
    guide.lookAhead.stepBudget = kLookStepBudget;
    guide.lookAhead.flightSteps = kLookFlightSteps;
    guide.lookAhead.step = kStepTime;
    guide.lookAhead.reach = guide.reach;
    return guide;
}

}  // namespace hh
