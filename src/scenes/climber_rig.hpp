// The ragdoll climber of the "Main" scene: the torso body (the climber object itself, carrying
// PlayerPhysicsControl) with the head on it, two arms and two legs as bodies of their own held
// to the torso by limb hinges, a trigger at each hand with GripControl, the grip marker and
// the grip highlight. Every tuning number of the rig lives in climber_rig.cpp, named.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.hpp"

namespace hh {

class Engine;
class PlayerPhysicsControl;
class SceneObject;
class Sprite;

struct ClimberRig {
    SceneObject* climber = nullptr;  // the torso body's object; carries PlayerPhysicsControl
    SceneObject* body = nullptr;     // the same object as climber
    SceneObject* armLeft = nullptr;
    SceneObject* armRight = nullptr;
    SceneObject* legLeft = nullptr;
    SceneObject* legRight = nullptr;
    SceneObject* head = nullptr;
    SceneObject* gripMarker = nullptr;  // gripRB's object: a kinematic body with no collider
    SceneObject* highlight = nullptr;   // lightBright
    PlayerPhysicsControl* control = nullptr;
};

// Builds the climber at `position` (the torso centre) wearing character `character`'s art.
ClimberRig BuildClimberRig(Engine& engine, Vec2 position, int character);

// A figure of the same six parts with no physics (the win, unlock and shadow figures): a root
// object named `name` with children "Torso", "Head", "ArmLeft", "ArmRight", "LegLeft",
// "LegRight" posed standing with raised arms. `shadow` uses the silhouette art.
SceneObject& BuildFigure(Engine& engine, std::string name, int character, bool shadow);

// The six parts of a figure or of the rig in one fixed order (head, torso, left arm, right
// arm, left leg, right leg), for the shadow's part lists.
struct FigureParts {
    SceneObject* parts[6] = {};
};
FigureParts PartsOf(const ClimberRig& rig);
FigureParts PartsOf(SceneObject& figure);

// Character `character`'s art for part `part` of that order (the arm and leg images serve both
// sides), with the pivot on the joint the rig hangs it from; `shadow` gives the silhouette.
// The same cached sprite every time, so a dressed part can be told by its sprite.
std::shared_ptr<Sprite> CharacterPartSprite(Engine& engine, int character, int part, bool shadow);

}  // namespace hh
