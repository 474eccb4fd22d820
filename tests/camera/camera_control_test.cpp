// The camera of the climb, on the real camera rig: the follow (its x on 0, its floor at 0),
// the fall check, the shake, the scenery shifts with the height counters' pattern, the weather
// colours and bursts, the view size, and the smoothing step itself.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "camera/camera_control.hpp"
#include "camera/counter_control.hpp"
#include "camera/smooth_damp.hpp"
#include "climb/climb_scene.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/camera_rig.hpp"
#include "support/png_image.hpp"
#include "support/run_game.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

constexpr float kDt = Engine::kFixedStep;

// The "Main" camera rig with a bare target object standing in for the climber's body.
struct CameraFixture {
    test::SceneTest t;
    CameraRig rig;
    SceneObject* target = nullptr;

    explicit CameraFixture(float levelHeight = 30.0f, int weather = 0) {
        t.engine.RegisterScene("Cam", [this](Engine& e) {
            rig = BuildCameraRig(e);
            target = &e.CreateObject("Target");
            target->SetPosition({0.0f, 1.0f});
            rig.control->player = target;
        });
        t.engine.LoadSceneNow("Cam");
        cam().SetBackgroundCam(weather);
        cam().StartCam(levelHeight);
    }
    CameraControl& cam() { return *rig.control; }
    Vec2 camPos() const { return rig.camera->position(); }
    // Moves the target by `speed` units a second for `seconds`.
    void Travel(float speed, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
            target->Translate({0.0f, speed * kDt});
            t.Run(1);
        }
    }
    // Heights of the markers shown now; also checks that each stands at the height it shows.
    std::set<int> Markers() const {
        std::set<int> shown;
        for (SceneObject* o : rig.counters) {
            if (!o->activeInHierarchy()) continue;
            const auto& c = *o->GetComponent<CounterControl>();
            int value = 0, scale = 1;
            bool any = false;
            for (const SpriteRenderer* sr : c.numSRs) {
                if (sr->color.a == 0.0f) break;
                for (int d = 0; d < 10; ++d)
                    if (sr->sprite() == c.numSprites[static_cast<size_t>(d)]) value += d * scale;
                scale *= 10;
                any = true;
            }
            if (!any) continue;
            EXPECT_EQ(o->position().y, static_cast<float>(value));
            shown.insert(value);
        }
        return shown;
    }
};

TEST(SmoothDamp, ClosesOnTheGoalLikeACriticallyDampedSpringWithoutOvershoot) {
    // From rest, a critically damped spring has (1 + w t) e^(-w t) of the gap left; w = 2 / T.
    Vec3 v;
    Vec3 p{0.0f, 10.0f, 0.0f};
    float previous = p.y;
    for (int i = 0; i < 24; ++i) {  // 0.4 s
        p = SmoothDamp(p, {0.0f, 0.0f, 0.0f}, v, 0.4f, kDt);
        EXPECT_LT(p.y, previous);
        EXPECT_GE(p.y, 0.0f);
        previous = p.y;
    }
    EXPECT_NEAR(p.y, 10.0f * 3.0f * std::exp(-2.0f), 0.05f);
    EXPECT_EQ(p.x, 0.0f);

    // Moving fast toward a near goal would carry it past: it stops on the goal.
    Vec3 fast{0.0f, -200.0f, 0.0f};
    EXPECT_EQ(SmoothDamp({0.0f, 0.1f, 0.0f}, {}, fast, 0.4f, kDt), (Vec3{}));
    EXPECT_EQ(fast, (Vec3{}));
}

TEST(CameraControl, FollowsTheTargetUpWithXOnTheCentreLineAndNeverBelowZero) {
    CameraFixture f;
    f.cam().camOffset.x = 4.0f;  // ignored: x is always the wall's centre line
    f.target->SetPosition({3.0f, 20.0f});
    f.t.Run(24);  // 0.4 s: the smoothing has closed all but 3 e^-2 of the gap from 3.5 to 22.5
    EXPECT_EQ(f.camPos().x, 0.0f);
    EXPECT_NEAR(f.camPos().y, 22.5f - 19.0f * 3.0f * std::exp(-2.0f), 0.02f);
    f.t.Run(300);
    EXPECT_EQ(f.camPos().x, 0.0f);
    EXPECT_NEAR(f.camPos().y, 22.5f, 1e-3f);
    EXPECT_EQ(f.rig.camera->depth(), -10.0f);

    f.target->SetPosition({0.0f, -8.0f});  // far below the camera's floor
    for (int i = 0; i < 300; ++i) {
        f.t.Run(1);
        ASSERT_GE(f.camPos().y, 0.0f);
    }
    EXPECT_EQ(f.camPos().y, 0.0f);
}

TEST(CameraControl, FallingMoreThan15UnitsBelowTheViewIsCaughtButAFollowedFallIsNot) {
    CameraFixture f(100.0f);
    f.target->SetPosition({0.0f, 60.0f});
    f.t.Run(300);
    ASSERT_EQ(f.cam().fallsDetected(), 0);
    f.Travel(-6.0f, 9.0f);  // a steady fall the camera keeps up with, down to 6
    EXPECT_EQ(f.cam().fallsDetected(), 0);
    EXPECT_LT(f.camPos().y - f.target->position().y, 6.0f);

    f.target->SetPosition({0.0f, 60.0f});
    f.t.Run(300);
    f.target->SetPosition({0.0f, 62.5f - 14.5f});  // 14.5 below the settled camera: still in
    f.t.Run(1);
    EXPECT_EQ(f.cam().fallsDetected(), 0);
    f.target->Translate({0.0f, -1.5f});  // 16 below the camera
    f.t.Run(1);
    EXPECT_EQ(f.cam().fallsDetected(), 1);
}

TEST(CameraControl, CamShakeAddsUpClampsAndIgnoresPointsOutOfView) {
    CameraFixture f;
    f.t.Run(60);
    const Vec2 c = f.camPos();
    const Vec3 centre{c.x, c.y, 0.0f};
    f.cam().CamShake(0.5f, {c.x + 4.7f, c.y, 0.0f});  // outside the inner 90 %
    EXPECT_FALSE(f.cam().shaking());
    EXPECT_EQ(f.cam().shakeDuration(), 0.0f);
    const float expected[] = {0.5f, 1.0f, 1.5f, 1.5f};
    for (const float e : expected) {
        f.cam().CamShake(0.5f, centre);
        EXPECT_FLOAT_EQ(f.cam().shakeDuration(), e);
    }
    f.cam().CamShake(-5.0f, centre);
    EXPECT_EQ(f.cam().shakeDuration(), 0.0f);
}

TEST(CameraControl, AShakeOffsetsTheViewThenEndsWithoutEverMovingTheFollow) {
    CameraFixture shaken, calm;
    for (CameraFixture* f : {&shaken, &calm}) {
        f->target->SetPosition({0.0f, 12.0f});  // mid-follow, so the smoothing is moving
        f->t.Run(10);
    }
    const Vec2 c = shaken.camPos();
    shaken.cam().CamShake(0.5f, {c.x, c.y, 0.0f});  // a death: 0.5

    // Shaken frames at 0.5, 0.35, 0.2, 0.05 (9 units a second); each offset is 0.25 x that.
    const float amounts[] = {0.125f, 0.0875f, 0.05f, 0.0125f};
    for (const float amount : amounts) {
        shaken.t.Run(1);
        calm.t.Run(1);
        const Vec3 tp = shaken.cam().trackingPos();
        EXPECT_EQ(tp, calm.cam().trackingPos());
        const float offset = (shaken.camPos() - Vec2{tp.x, tp.y}).Length();
        EXPECT_NEAR(offset, amount, 1e-4f);
    }
    EXPECT_NEAR(shaken.cam().shakeDuration(), -0.1f, 1e-4f);
    const Vec2 last = shaken.camPos();
    shaken.t.Run(1);  // the frame that ends the shake leaves the camera where it was
    calm.t.Run(1);
    EXPECT_FALSE(shaken.cam().shaking());
    EXPECT_EQ(shaken.camPos(), last);
    for (int i = 0; i < 30; ++i) {
        shaken.t.Run(1);
        calm.t.Run(1);
        ASSERT_EQ(shaken.camPos(), calm.camPos());
    }

    // A new shake adds to the small negative remainder: -0.1 + 0.5.
    CameraFixture again;
    const Vec2 a = again.camPos();
    again.cam().CamShake(0.5f, {a.x, a.y, 0.0f});
    again.t.Run(4);
    again.cam().CamShake(0.5f, {a.x, a.y, 0.0f});
    EXPECT_NEAR(again.cam().shakeDuration(), 0.4f, 1e-4f);
}

TEST(CameraControl, CountersKeepAMarkerEvery10MetresAroundTheViewUpAndDown) {
    struct Case { float levelHeight; float top; };
    const Case cases[] = {{30.0f, 55.0f}, {10.0f, 40.0f}, {200.0f, 120.0f}};
    for (const Case& c : cases) {
        CameraFixture f(c.levelHeight);
        EXPECT_EQ(f.Markers(), (std::set<int>{10})) << c.levelHeight;
        auto check = [&] {
            const int tracker = static_cast<int>(f.cam().camYTracker);
            std::set<int> expected;
            for (const int m : {tracker - 10, tracker, tracker + 10})
                if (m > 0 && static_cast<float>(m) <= c.levelHeight) expected.insert(m);
            ASSERT_EQ(f.Markers(), expected) << "level " << c.levelHeight << " tracker " << tracker;
            ASSERT_LT(std::fabs(f.camPos().y - f.cam().camYTracker), 10.0f + 0.1f);
        };
        for (int i = 0; i < static_cast<int>(c.top / 3.0f / kDt); ++i) {
            f.target->Translate({0.0f, 3.0f * kDt});
            f.t.Run(1);
            check();
        }
        EXPECT_GT(f.cam().camYTracker, 0.0f);
        while (f.target->position().y > 1.0f) {
            f.target->Translate({0.0f, -3.0f * kDt});
            f.t.Run(1);
            check();
        }
        f.t.Run(120);  // back at the start the camera (3.5 up) is within 10 of the 10 m shift
        EXPECT_EQ(f.cam().camYTracker, 10.0f);
    }
}

TEST(CameraControl, CloudsStepBy20AndDriftLeftAndTheWallSectionStopsBelowTheTop) {
    CameraFixture low(50.0f);
    const Vec2 wallStart = low.rig.climbWall->position();
    low.target->SetPosition({0.0f, 60.0f});
    low.t.Run(400);
    EXPECT_EQ(low.rig.climbWall->position(), wallStart);  // a level of 50 or less: it never moves

    CameraFixture f(200.0f);
    const Vec2 cloudStart = f.rig.clouds->position();
    f.target->SetPosition({0.0f, 300.0f});
    f.t.Run(600);  // 10 s
    EXPECT_EQ(f.cam().wallPosition(), 150.0f);  // stops once its shift reaches 200 - 50
    EXPECT_EQ(f.rig.climbWall->position().y - wallStart.y, 150.0f);
    const float camY = f.camPos().y;
    EXPECT_EQ(f.cam().cloudPosition(), 20.0f * std::floor(camY / 20.0f));
    EXPECT_NEAR(f.rig.clouds->position().y - cloudStart.y, f.cam().cloudPosition(), 1e-3f);
    EXPECT_NEAR(f.rig.clouds->position().x - cloudStart.x, -0.05f * 10.0f, 1e-3f);

    f.target->SetPosition({0.0f, 1.0f});
    f.t.Run(900);
    EXPECT_EQ(f.cam().wallPosition(), 0.0f);
    EXPECT_EQ(f.cam().cloudPosition(), 0.0f);
    EXPECT_NEAR(f.rig.climbWall->position().y, wallStart.y, 1e-3f);

    f.rig.clouds->SetPosition({-10.999f, f.rig.clouds->position().y});
    f.t.Run(60);
    EXPECT_NEAR(f.rig.clouds->position().x, 11.0f - 0.05f * (1.0f - 1.0f / 60.0f), 0.01f);
}

TEST(CameraControl, EachWeatherSetsItsColourAndShowsOnlyItsOwnEffect) {
    CameraFixture f;
    for (int type = 0; type < 4; ++type) {
        f.cam().SetBackgroundCam(type);
        EXPECT_EQ(f.rig.control->cam->backgroundColor, f.cam().bgColor[static_cast<size_t>(type)]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.cam().backgroundEffects[static_cast<size_t>(i)]->object().activeSelf(), i == type);
        EXPECT_EQ(f.cam().selectedEffect(), type);
    }
    f.cam().SetBackgroundCam(9);  // not a background: everything off, the choice kept
    for (ParticleEffect* e : f.cam().backgroundEffects) EXPECT_FALSE(e->object().activeSelf());
    EXPECT_EQ(f.cam().selectedEffect(), 3);
    // The four colours differ from each other.
    EXPECT_EQ(std::set<float>({f.cam().bgColor[0].r, f.cam().bgColor[1].r, f.cam().bgColor[2].r, f.cam().bgColor[3].r}).size(), 4u);
}

TEST(CameraControl, WeathersBurstEvery8To15SecondsExceptSnowWhichLoopsByItself) {
    for (int type = 0; type < 3; ++type) {
        CameraFixture f(30.0f, type);
        ParticleEffect& effect = *f.cam().backgroundEffects[static_cast<size_t>(type)];
        EXPECT_TRUE(effect.isPlaying()) << type;
        int bursts = 0;
        float longest = 0.0f;
        for (int i = 0; i < 60 * 60; ++i) {
            const float before = f.cam().particleTimer();
            f.t.Run(1);
            if (f.cam().particleTimer() < before) {
                ++bursts;
                longest = std::max(longest, before);
            }
            ASSERT_GE(f.cam().particleBurstSpeed(), 8.0f);
            ASSERT_LE(f.cam().particleBurstSpeed(), 15.0f);
        }
        EXPECT_GE(bursts, 4) << type;  // 60 s at 8 to 15 s each
        EXPECT_LE(bursts, 8) << type;
        EXPECT_LE(longest, 15.0f + kDt);
    }
    CameraFixture snow(30.0f, 3);
    snow.t.Run(60 * 20);
    EXPECT_NEAR(snow.cam().particleTimer(), 20.0f, 0.01f);  // never reset: no bursts
    EXPECT_TRUE(snow.cam().backgroundEffects[3]->isPlaying());
    EXPECT_GT(snow.cam().backgroundEffects[3]->particleCount(), 100);
}

TEST(CameraControl, TheViewIsTenUnitsWideOnEveryScreenAndVisibilityIsItsInner90Percent) {
    const Vec2 screens[] = {{540, 960}, {1080, 1920}, {600, 800}, {1000, 1000}, {1920, 1080}};
    for (const Vec2 s : screens) {
        CameraFixture f;
        f.t.engine.input().SetScreenSize(s);
        f.cam().StartCam(30.0f);
        EXPECT_NEAR(f.rig.control->cam->ViewSize(s).x, 10.0f, 1e-4f) << s.x << "x" << s.y;
    }
    CameraFixture f;  // 540 x 960: the view is 10 x 17.78 around the camera
    f.target->SetPosition({0.0f, 20.0f});
    f.t.Run(600);
    const Vec2 c = f.camPos();
    struct Case { Vec2 offset; bool visible; };
    const Case cases[] = {{{0.0f, 0.0f}, true},   {{4.4f, 0.0f}, true},  {{-4.6f, 0.0f}, false},
                          {{0.0f, 7.9f}, true},   {{0.0f, -8.1f}, false}, {{4.4f, -7.9f}, true},
                          {{0.0f, 30.0f}, false}};
    for (const Case& k : cases)
        EXPECT_EQ(f.cam().IsVisible({c.x + k.offset.x, c.y + k.offset.y, 0.0f}), k.visible) << k.offset.x << "," << k.offset.y;
}

TEST(CameraControl, AResizedScreenKeepsTheViewTenWideAndTheClimberWhereAPortraitScreenShowsIt) {
    CameraFixture f;  // sized for 540 x 960 at its start
    f.t.Run(300);     // settled on the target
    const Camera& cam = *f.cam().cam;
    constexpr float kPortraitHeight = 10.0f * 960.0f / 540.0f;  // 17.78 units
    const Vec2 portrait = cam.WorldToViewportPoint(f.target->position(), {540, 960});
    ASSERT_NEAR(portrait.y, 0.5f - 2.5f / kPortraitHeight, 1e-3f);  // 2.5 below the view's centre

    struct Case { Vec2 screen; bool asPortrait; };
    const Case cases[] = {
        {{960, 540}, true},    // landscape: a centred column of the portrait view
        {{1920, 1080}, true},
        {{1000, 1000}, true},  // anything wider than 9:16 shows the same column
        {{1080, 1920}, true},  // the same shape, larger
        {{540, 1200}, false},  // taller than 9:16: the full width, a taller view
        {{540, 960}, true},    // and back
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y);
        f.t.engine.input().SetScreenSize(k.screen);
        f.t.Run(1);
        const Vec2 view = cam.ViewSize(k.screen);
        EXPECT_NEAR(view.x, 10.0f, 1e-4f);
        const Vec2 at = cam.WorldToViewportPoint(f.target->position(), k.screen);
        const Vec2 pixel = cam.WorldToScreenPoint(f.target->position(), k.screen);
        EXPECT_NEAR(pixel.x, k.screen.x * 0.5f, 0.5f) << "on the screen's centre line";
        if (k.asPortrait) {
            EXPECT_NEAR(view.y, kPortraitHeight, 1e-3f);
            EXPECT_NEAR(at.y, portrait.y, 1e-3f);
            EXPECT_NEAR(cam.PixelsPerUnit(k.screen), k.screen.y / kPortraitHeight, 1e-3f);
        } else {
            EXPECT_NEAR(view.y, 10.0f * k.screen.y / k.screen.x, 1e-3f);
            EXPECT_NEAR(at.y, 0.5f - 2.5f / view.y, 1e-3f);
        }
    }
}

// A landscape launch draws the 10-unit view as a centred portrait column (540 x 9 / 16 = 304
// pixels of a 960 x 540 screen) with bars of one colour beside it.
TEST(CameraControl, ALandscapeScreenIsDrawnAsTheCentredPortraitColumnBetweenBars) {
    test::TempDir dir;
    const std::string shot = dir.File("land.png");
    const auto run = test::RunGameBinary({"--headless", "--seed", "1", "--size", "960x540", "--frames", "30",
                                          "--data-dir", dir.File("d"), "--screenshot", "30:" + shot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const test::Image img = test::ReadPng(shot);
    ASSERT_EQ(img.w, 960);
    ASSERT_EQ(img.h, 540);
    const unsigned bar = img.At(0, 0);
    int left = -1, right = -1;  // first and last pixel columns that are not all bar
    for (int x = 0; x < img.w; ++x) {
        bool plain = true;
        for (int y = 0; y < img.h && plain; ++y) plain = img.At(x, y) == bar;
        if (!plain && left < 0) left = x;
        if (!plain) right = x;
    }
    EXPECT_EQ(left, 328);
    EXPECT_EQ(right, 631);
}

TEST(CameraControl, ChangeTargetSettlesTwoAboveTheGoalAndMoveCameraStopsTheFollow) {
    CameraFixture f;
    SceneObject& goal = f.t.engine.CreateObject("Goal");
    goal.SetPosition({0.0f, 30.0f});
    f.cam().ChangeTarget(&goal);
    EXPECT_EQ(f.cam().player, &goal);
    EXPECT_EQ(f.cam().camOffset.y, -2.0f);
    f.t.Run(600);
    EXPECT_NEAR(f.camPos().y, 32.0f, 1e-3f);

    f.cam().MoveCamera({0.0f, 0.0f, 0.0f});
    goal.SetPosition({0.0f, 80.0f});
    const float timer = f.cam().particleTimer();
    f.t.Run(60);
    EXPECT_NEAR(f.camPos().y, 32.0f, 1e-3f);
    EXPECT_FALSE(f.cam().followPlayer());
    EXPECT_NE(f.cam().particleTimer(), timer);  // the weather goes on
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

TEST(CameraControl, InTheMainSceneAFallOutOfViewEndsTheClimbThroughGameControl) {
    test::ClimbScene s;
    CameraControl& cam = *s.gc().cam->GetComponent<CameraControl>();
    SceneObject* climber = cam.player;
    ASSERT_NE(climber, nullptr);
    SceneObject& lift = s.engine.CreateObject("Lift");
    lift.SetPosition({0.0f, 40.0f});
    cam.player = &lift;  // carry the view 40 units up, then follow the climber again
    s.Run(300);
    ASSERT_TRUE(s.climber().isAlive);
    EXPECT_EQ(cam.camYTracker, 40.0f);
    EXPECT_EQ(s.gc().gripPosition, 40.0f);  // each scenery step moved the grip window with it
    cam.player = climber;
    s.Run(1);
    EXPECT_EQ(cam.fallsDetected(), 1);
    EXPECT_FALSE(s.climber().isAlive);
    EXPECT_FALSE(s.gc().playerActive->activeSelf());  // the out-of-view death hides the climber
    EXPECT_TRUE(cam.shaking());
}

}  // namespace
}  // namespace hh
