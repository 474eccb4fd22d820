// The dance party's controller ("WinScene"): dancers appear one after another, each dressed as
// a different character drawn at random from all 42 and standing on a place drawn at random,
// each with the win effect and the win sound; then every dancer shown dances on its own until
// the back button returns to the climb.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class SceneObject;

class WinControl : public ComponentOf<WinControl> {
public:
    std::string TypeName() const override { return "WinControl"; }
    void OnStart() override;  // sound setting, effects pool, character list
    void OnTick(float dt) override;

    // Editor-set fields, in declaration order.
    std::vector<SceneObject*> winPlayers;  // the dancers, shown in this order; inactive until shown
    float displaySpeed = 0.0f;             // dancers per second
    float displayTimer = 0.0f;             // fills from 0 to 1 between two dancers
    std::vector<int> playerList;           // character indexes not shown yet
    int playerCount = 0;                   // dancers shown so far
    std::vector<Vec3> winPositions;        // places not used yet (world)

    void BackToMain();

private:
    void ShowNextCharacter();
    // One log line about a missing piece of the scene.
    void Report(const std::string& line);
};

}  // namespace hh
