// One dancer of the "WinScene" party: a six-part figure (head, torso, two arms, two legs) whose
// body and arms are physics bodies, the arms held to the body by shoulder hinges. The body
// rolls on a round base with its weight low, like a tumbler toy: it spins and hops when the
// dance says so and always rocks back onto its feet. It carries its WinPlayer (the dance) and
// its WinSpriteAssign (the character art); it wears nothing until it is dressed.
#pragma once

#include <string>

#include "characters/sprite_set.hpp"
#include "platform/core/math.hpp"

namespace hh {

class Engine;
class SceneObject;

// Builds an inactive dancer named `name` with its body's origin at `at` (world).
// `drawOrder` keeps its parts together in the drawing: each dancer takes the orders from
// drawOrder to drawOrder + kDancerDrawOrders - 1.
SceneObject& BuildDancer(Engine& engine, const std::string& name, Vec2 at, int danceType, const SpriteArray& parts,
                         int drawOrder);

inline constexpr int kDancerDrawOrders = 8;
// The sorting layer the dancers draw on.
inline constexpr const char* kDancerLayer = "Dancers";

// How far above the floor a standing dancer's body origin is (metres).
float DancerStandHeight();

}  // namespace hh
