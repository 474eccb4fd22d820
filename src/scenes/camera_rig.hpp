// The camera of the "Main" scene and the scenery that travels with it: the camera object with
// Camera and CameraControl, three height counters with digit sprites, the cloud layer, the
// travelling wall section, the four weather colours and four weather particle effects.
// The scene builder wires `control->player` (the climber part to follow) after building.
#pragma once

#include <vector>

namespace hh {

class CameraControl;
class Engine;
class SceneObject;

struct CameraRig {
    SceneObject* camera = nullptr;
    CameraControl* control = nullptr;
    std::vector<SceneObject*> counters;
    SceneObject* clouds = nullptr;
    SceneObject* climbWall = nullptr;
};

// Sorting layers of the main scene, back to front, set on the camera by BuildCameraRig:
// "Sky" (clouds, weather behind the wall), "Back" (backdrop, side walls), "Wall" (wall,
// travelling wall section, floor), "Markers" (height counters), "Grips", "Aim" (the aim
// guide's dots and target glow, over the holds, under the climber), "Player" (climber,
// shadow, figures), "Front" (highlight, effects in front), "Weather" (rain, leaves, snow),
// "Overlay" (the character carousel and its backdrop, over everything of the climb).
inline constexpr const char* kMainSortingLayers[] = {"Sky", "Back", "Wall", "Markers", "Grips", "Aim",
                                                     "Player", "Front", "Weather", "Overlay"};

CameraRig BuildCameraRig(Engine& engine);

}  // namespace hh
