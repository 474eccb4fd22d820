// What the frames of a climb show: the frame in which "Main" loads (at launch and at each
// restart) is drawn with the scene already set up, and the shadow figure lies exactly on the
// climber in every frame of a climb, leaps included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_control.hpp"
#include "camera/player_shadow.hpp"
#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/camera.hpp"
#include "scenes/scene_list.hpp"
#include "support/scene_test.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// The largest distance (m) between a shadow part and its source's position plus the offset,
// and the largest rotation difference (degrees), over every part.
struct ShadowError {
    float distance = 0.0f;
    float degrees = 0.0f;
};

ShadowError ShadowMisfit(const PlayerShadow& s) {
    ShadowError worst;
    const auto& sources = s.win ? s.winTarget : s.targetParts;
    for (size_t i = 0; i < s.shadowParts.size(); ++i) {
        const Vec2 want = sources[i]->position() + Vec2{s.shadowOffset.x, s.shadowOffset.y};
        worst.distance = std::max(worst.distance, (s.shadowParts[i]->position() - want).Length());
        const float turn = std::remainder(s.shadowParts[i]->rotation() - sources[i]->rotation(), 360.0f);
        worst.degrees = std::max(worst.degrees, std::fabs(turn));
    }
    return worst;
}

// The real game booted in-process, stepped one frame at a time as the app does.
struct Game : test::SceneTest {
    Game() {
        RegisterGameScenes(engine, GameSettings{});
        engine.LoadSceneNow("Boot");
    }
    GameControl& gc() { return *GameControl::instance; }
    CameraControl& camera() { return *gc().cam->GetComponent<CameraControl>(); }
    PlayerShadow& shadow() { return *gc().playerShadow->GetComponent<PlayerShadow>(); }
    PlayerPhysicsControl& climber() { return *gc().playerActive->GetComponent<PlayerPhysicsControl>(); }
};

// What the drawing of the frame just stepped would show of "Main": everything its set-up does,
// and nothing of its first frame tick yet.
void ExpectFreshlySetUp(Game& g, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(g.engine.sceneName(), "Main");
    ASSERT_NE(GameControl::instance, nullptr);
    CameraControl& cam = g.camera();
    EXPECT_TRUE(cam.followPlayer()) << "the camera's start for the climb has run";
    EXPECT_NEAR(cam.cam->orthographicSize, 5.0f * 960.0f / 540.0f, 1e-4f) << "the view is sized for the screen";
    EXPECT_EQ(cam.particleTimer(), 0.0f) << "no frame tick yet: the first is the next frame's";
    EXPECT_EQ(g.gc().goal->position().y, DataManager::instance->levelHeight(g.gc().currentLevel)) << "goal at the top";
    EXPECT_TRUE(g.gc().playerActive->activeInHierarchy());
    EXPECT_TRUE(g.climber().isGripping) << "the climber hangs from the start grip";
    int holdsShown = 0;
    for (const SceneObject* grip : g.gc().gripList) holdsShown += grip->activeInHierarchy();
    EXPECT_GT(holdsShown, 0) << "grips are laid";
    ASSERT_NE(UIControl::instance, nullptr);
    EXPECT_TRUE(UIControl::instance->panelGame->activeInHierarchy()) << "the screens are set up";
    const ShadowError misfit = ShadowMisfit(g.shadow());
    EXPECT_LT(misfit.distance, 1e-3f) << "the shadow lies on the climber";
}

TEST(FirstFrame, MainIsDrawnSetUpInTheFrameThatLoadsItAtLaunchAndAtARestart) {
    Game g;
    g.Run(1);  // the boot's data stage asks for "Main", which loads at the end of this frame
    EXPECT_EQ(g.engine.frame(), 1);
    ExpectFreshlySetUp(g, "launch");
    const float startY = g.camera().object().position().y;
    g.Run(1);
    EXPECT_NEAR(g.camera().particleTimer(), Engine::kFixedStep, 1e-6f) << "one tick in frame 2, as before";
    EXPECT_NEAR(g.camera().object().position().y, startY, 0.05f) << "the view starts where it settles";

    const long long before = g.gc().object().serial();
    g.gc().ResetScene();  // the restart button's handler
    g.Run(1);
    ASSERT_NE(g.gc().object().serial(), before) << "a fresh scene";
    ExpectFreshlySetUp(g, "restart");
}

TEST(FirstFrame, TheShadowLiesOnTheClimberToAMillimetreInEveryFrameOfAClimb) {
    Game g;
    g.Run(1);
    ShadowError worst;
    int leaps = 0;
    long long grippedSince = g.engine.frame();
    for (int frame = 0; frame < 900; ++frame) {
        // A leap a little after each catch: a climb of fast moves, falls included.
        if (g.climber().isGripping && g.engine.frame() - grippedSince > 40) {
            g.TapAndStep({270.0f, 190.0f});
            ++leaps;
        } else {
            g.Run(1);
        }
        if (!g.climber().isGripping) grippedSince = g.engine.frame();
        if (!g.shadow().object().activeInHierarchy()) continue;
        const ShadowError e = ShadowMisfit(g.shadow());
        worst.distance = std::max(worst.distance, e.distance);
        worst.degrees = std::max(worst.degrees, e.degrees);
    }
    EXPECT_GE(leaps, 3);
    EXPECT_LT(worst.distance, 1e-3f);
    EXPECT_LT(worst.degrees, 0.01f);
}

}  // namespace
}  // namespace hh
