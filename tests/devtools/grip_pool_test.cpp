// The test scene's grip placer: its start-up layout, the window steps the camera drives, the
// arrow keys, the ring index wrap, and rings too short to lay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "devtools/grip_pool.hpp"
#include "devtools/dev_scene.hpp"
#include "platform/core/scene_object.hpp"

namespace hh::test {
namespace {

// A pool over bare objects (3 main, 12 intermediate unless told otherwise) and a camera object.
struct PoolScene : SceneTest {
    // Both pointers are set by the scene callback, which runs inside LoadSceneNow, and the engine
    // owns the objects behind them.
    GripPool* pool = nullptr;
    SceneObject* cam = nullptr;

    explicit PoolScene(int mainGrips = 3, int intermediateGrips = 12) {
        // The counts are captured by value because the engine keeps this callback. The captured
        // this ties it to this very PoolScene, so the fixture must stay where it was built.
        engine.RegisterScene("Pool", [=, this](Engine& e) {
            cam = &e.CreateObject("Camera");
            pool = &e.CreateObject("GripPool").AddComponent<GripPool>();
            // Camera and rings are filled in before Run(1) steps the first frame, so that frame
            // already finds the pool complete.
            pool->camTrans = cam;
            for (int i = 0; i < mainGrips; ++i) pool->grips.push_back(&e.CreateObject("Grip " + std::to_string(i)));
            for (int i = 0; i < intermediateGrips; ++i) pool->gripListB.push_back(&e.CreateObject("GripB " + std::to_string(i)));
        });
        engine.LoadSceneNow("Pool");
        Run(1);
    }
    // Heights come back in ring order, not sorted, so a test sees which slot moved. Grips must
    // also stay on the wall's centre line, x = 0.
    static std::vector<float> Heights(const std::vector<SceneObject*>& ring) {
        std::vector<float> out;
        for (const SceneObject* g : ring) {
            EXPECT_EQ(g->position().x, 0.0f) << g->name();
            out.push_back(g->position().y);
        }
        return out;
    }
    std::vector<float> Main() const { return Heights(pool->grips); }
    std::vector<float> Intermediate() const { return Heights(pool->gripListB); }
    void CameraTo(float y) {
        cam->SetPosition({0.0f, y});
        Run(1);
    }
    void Key(const char* name) {
        engine.input().BeginFrame();
        engine.input().PressKey(name);
        engine.Step();
    }
};

// Main grips lie 10 apart and intermediate ones 2.5 apart, from -14 to -14 + 11 * 2.5 = 13.5.
// Multiples of 0.5 are exact in a float, so the tests can compare with ==.
const std::vector<float> kStartMain = {-10, 0, 10};
const std::vector<float> kStartIntermediate = {-14, -11.5, -9, -6.5, -4, -1.5, 1, 3.5, 6, 8.5, 11, 13.5};

TEST(GripPoolTest, CameraUpThenBackMovesExactlyTheEndGrips) {
    PoolScene t;
    EXPECT_EQ(t.Main(), kStartMain);
    EXPECT_EQ(t.Intermediate(), kStartIntermediate);
    EXPECT_EQ(t.pool->gripIndex, 2);
    EXPECT_EQ(t.pool->gripIndexB, 11);

    // Up to 10: the lowest main grip (-10) goes to 20, the four lowest intermediate grips
    // (-14 to -6.5) to 16.5, 19, 21.5 and 24; the indices name the new highest grips.
    t.CameraTo(9.99f);
    EXPECT_EQ(t.pool->gripPosition, 0.0f) << "short of a full step";
    t.CameraTo(10.0f);
    EXPECT_EQ(t.pool->gripPosition, 10.0f);
    // Only slot 0 changes: recycling rewrites a grip's height and leaves the order of the ring
    // alone, so the highest grip is now first and only the index tells where the top is.
    EXPECT_EQ(t.Main(), (std::vector<float>{20, 0, 10}));
    EXPECT_EQ(t.Intermediate(), (std::vector<float>{16.5, 19, 21.5, 24, -4, -1.5, 1, 3.5, 6, 8.5, 11, 13.5}));
    EXPECT_EQ(t.pool->gripIndex, 0);
    EXPECT_EQ(t.pool->gripIndexB, 3);
    t.Run(3);
    EXPECT_EQ(t.pool->gripPosition, 10.0f) << "a camera that stays puts no more steps";

    // Back to 0: the main grip at 20 goes to -10, the four highest intermediate grips
    // (24, 21.5, 19, 16.5) to -6.5, -9, -11.5 and -14: the start-up layout again.
    t.CameraTo(0.0f);
    EXPECT_EQ(t.pool->gripPosition, 0.0f);
    EXPECT_EQ(t.Main(), kStartMain);
    EXPECT_EQ(t.Intermediate(), kStartIntermediate);
    EXPECT_EQ(t.pool->gripIndex, 2);
    EXPECT_EQ(t.pool->gripIndexB, 11);
}

// Seven steps take the main index from 2 to (2 + 7) % 3 = 0 and the intermediate one from 11 to
// (11 + 28) % 12 = 3, so both rings wrap more than once.
TEST(GripPoolTest, ALongClimbRecyclesBothRingsAndComesBackToTheStart) {
    PoolScene t;
    // Sorted heights before the step; each pass compares against them and then replaces them with
    // its own result.
    std::vector<float> below = t.Intermediate();
    std::sort(below.begin(), below.end());
    for (int step = 1; step <= 7; ++step) {  // more steps than the main ring has grips
        t.CameraTo(10.0f * static_cast<float>(step));
        const float p = t.pool->gripPosition;
        ASSERT_EQ(p, 10.0f * static_cast<float>(step));
        std::vector<float> main = t.Main();
        std::sort(main.begin(), main.end());
        EXPECT_EQ(main, (std::vector<float>{p - 10, p, p + 10})) << step;
        // The four lowest intermediate grips went on top, at p + 6.5 to p + 14.
        std::vector<float> expected(below.begin() + 4, below.end());
        // In step 1, p is 10 and the new heights are 16.5, 19, 21.5 and 24. They are above all the
        // kept ones, so the expected list stays sorted.
        for (const float offset : {6.5f, 9.0f, 11.5f, 14.0f}) expected.push_back(p + offset);
        std::vector<float> intermediate = t.Intermediate();
        std::sort(intermediate.begin(), intermediate.end());
        EXPECT_EQ(intermediate, expected) << step;
        below = intermediate;
        EXPECT_EQ(t.pool->grips[static_cast<size_t>(t.pool->gripIndex)]->position().y, p + 10) << "names the highest";
        EXPECT_EQ(t.pool->gripListB[static_cast<size_t>(t.pool->gripIndexB)]->position().y, p + 14);
    }
    // Each step down lays four intermediate grips at p - 6.5 to p - 14. The last three, at p = 20,
    // 10 and 0, lay 13.5 to 6, 3.5 to -4 and -6.5 to -14, which together are the start-up layout.
    for (int step = 6; step >= 0; --step) t.CameraTo(10.0f * static_cast<float>(step));
    EXPECT_EQ(t.pool->gripPosition, 0.0f);
    EXPECT_EQ(t.Main(), kStartMain);
    EXPECT_EQ(t.Intermediate(), kStartIntermediate);
    EXPECT_EQ(t.pool->gripIndex, 2);
    EXPECT_EQ(t.pool->gripIndexB, 11);
}

TEST(GripPoolTest, ArrowKeysLayGripsWithoutMovingTheWindow) {
    PoolScene t;
    // The window stays at 0, so Up lays slot 0 at 0 + 10, level with slot 2, and intermediate
    // slots 0 to 3 at 6.5 to 14. Down then takes those same slots back below.
    t.Key("Up");
    EXPECT_EQ(t.pool->gripPosition, 0.0f);
    EXPECT_EQ(t.Main(), (std::vector<float>{10, 0, 10})) << "laid where the window already has one";
    EXPECT_EQ(t.Intermediate(), (std::vector<float>{6.5, 9, 11.5, 14, -4, -1.5, 1, 3.5, 6, 8.5, 11, 13.5}));
    t.Key("Down");
    EXPECT_EQ(t.Main(), (std::vector<float>{-10, 0, 10}));
    EXPECT_EQ(t.Intermediate(), (std::vector<float>{-14, -11.5, -9, -6.5, -4, -1.5, 1, 3.5, 6, 8.5, 11, 13.5}));
}

TEST(GripPoolTest, CheckIndexWrapsIntoTheRing) {
    GripPool pool;
    // Null entries are enough here, since the wrap depends on the size of the ring and not on its
    // grips.
    std::vector<SceneObject*> three(3, nullptr), twelve(12, nullptr);
    pool.grips = three;
    pool.gripListB = twelve;
    const struct {
        int in, main, intermediate;
    } cases[] = {{-1, 2, 11}, {0, 0, 0}, {2, 2, 2}, {3, 0, 3}, {11, 0, 11}, {12, 0, 0}, {-5, 2, 11}};
    // The wrap is no modulo: an index below 0 becomes the last slot and one past the end becomes
    // 0. With three main grips 11 gives 0, not 11 % 3 = 2, and -5 gives 2, not 1.
    for (const auto& c : cases) {
        pool.gripIndex = c.in;
        pool.gripIndexB = c.in;
        pool.CheckIndex();
        pool.CheckIndexB();
        EXPECT_EQ(pool.gripIndex, c.main) << c.in;
        EXPECT_EQ(pool.gripIndexB, c.intermediate) << c.in;
    }
}

TEST(GripPoolTest, ShortRingsAreReportedInOneLineAndLayNothing) {
    // One short ring is enough to stop both: with 3 main and 11 intermediate grips the main ring
    // stays unlaid too.
    for (const auto& [mainGrips, intermediateGrips] : {std::pair{2, 12}, std::pair{3, 11}, std::pair{0, 0}}) {
        PoolScene t(mainGrips, intermediateGrips);
        int lines = 0;
        // rfind with position 0 matches only at the start of the line, so whatever follows the
        // prefix is left open.
        for (const std::string& l : t.engine.log().Lines()) lines += l.rfind("GripPool: needs 3 main and 12 intermediate", 0) == 0;
        EXPECT_EQ(lines, 1) << mainGrips << " " << intermediateGrips;
        // Neither way of laying grips, by key or by camera, may touch a short ring; a camera at 30
        // would otherwise be three steps up.
        t.Key("Up");
        t.CameraTo(30.0f);
        EXPECT_EQ(t.pool->gripPosition, 0.0f);
        for (const SceneObject* g : t.pool->grips) EXPECT_EQ(g->position().y, 0.0f);
    }
}

TEST(GripPoolTest, TheTestSceneMovesItsCameraByPageKeysAndWheel) {
    DevScene t(true, "GripTest");
    ASSERT_EQ(t.engine.sceneName(), "GripTest");
    GripPool* pool = t.engine.FindComponent<GripPool>();
    ASSERT_NE(pool, nullptr);
    const SceneObject* cam = pool->camTrans;
    ASSERT_NE(cam, nullptr);
    // One input per frame, keys and wheel mixed; the four must add up to 10, exactly one window
    // step.
    for (const char* key : {"PageUp", "PageUp", "WheelUp", "PageUp"}) t.Keys({key});
    EXPECT_EQ(cam->position().y, 10.0f);
    EXPECT_EQ(pool->gripPosition, 10.0f);
    // Two different inputs in the same frame must both count, taking the camera from 10 to 5.
    t.Keys({"PageDown", "WheelDown"});
    EXPECT_EQ(cam->position().y, 5.0f);
    t.Keys({"PageDown", "PageDown"});
    EXPECT_EQ(pool->gripPosition, 0.0f);
}

}  // namespace
}  // namespace hh::test
