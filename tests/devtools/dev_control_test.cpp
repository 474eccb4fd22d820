// The scene keys and the screenshot key in the booted game, and what is there without --dev.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/dev_control.hpp"
#include "devtools/screen_capture_script.hpp"
#include "devtools/ui_dev.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "devtools/dev_scene.hpp"

namespace hh::test {
namespace {

TEST(DevControlTest, SceneKeysInEitherInputOrder) {
    // L asks for "StartUp" (which opens "Main" again at its start), E for "Empty"; with both in
    // one frame "Empty" is asked for last and so is the scene that loads.
    struct Case {
        std::initializer_list<const char*> keys;
        const char* sceneAfterOneFrame;
        const char* sceneAfterTwo;
    };
    const Case cases[] = {
        {{"L"}, "StartUp", "Main"},
        {{"E"}, "Empty", "Empty"},
        {{"L", "E"}, "Empty", "Empty"},
        {{"E", "L"}, "Empty", "Empty"},
    };
    for (const Case& c : cases) {
        DevScene t;
        ASSERT_EQ(t.engine.sceneName(), "Main");
        t.Keys(c.keys);
        EXPECT_EQ(t.engine.sceneName(), c.sceneAfterOneFrame) << *c.keys.begin();
        t.Run(1);
        EXPECT_EQ(t.engine.sceneName(), c.sceneAfterTwo) << *c.keys.begin();
    }
}

TEST(DevControlTest, EverySceneOfTheCommandLineExistsAndEmptyLeadsBack) {
    DevScene t;
    for (const std::string_view name : kDevSceneChoices) EXPECT_TRUE(t.engine.HasScene(name)) << name;
    t.Keys({"E"});
    ASSERT_EQ(t.engine.sceneName(), "Empty");
    EXPECT_EQ(t.Count<DevControl>(), 1);
    t.Keys({"L"});
    t.Run(2);
    EXPECT_EQ(t.engine.sceneName(), "Main");
    EXPECT_EQ(t.Count<DevControl>(), 1);
    EXPECT_EQ(t.Count<UIDev>(), 1);
}

TEST(DevControlTest, OneCapturerNumbersItsShotsAcrossScenes) {
    DevScene t;
    for (int i = 0; i < 3; ++i) t.Keys({"C"});
    EXPECT_EQ(t.capture->requests(), (std::vector<std::string>{"handhold 0.png", "handhold 1.png", "handhold 2.png"}));
    EXPECT_EQ(t.LogCount("ScreenCaptured"), 3);
    // It is persistent: the scenes after it find it and make no second one.
    t.Keys({"E"});
    t.Keys({"L"});
    t.Run(2);
    ASSERT_EQ(t.engine.sceneName(), "Main");
    EXPECT_EQ(t.Count<ScreenCaptureScript>(), 1);
    t.Keys({"C"});
    EXPECT_EQ(t.capture->requests().back(), "handhold 3.png");
}

TEST(DevControlTest, WithoutDevNoToolExistsAndTheKeysDoNothing) {
    DevScene t(false);
    EXPECT_FALSE(t.engine.HasScene("GripTest"));
    for (const char* key : {"L", "E", "C"}) {
        t.Keys({key});
        t.Run(1);
        EXPECT_EQ(t.engine.sceneName(), "Main") << key;
    }
    EXPECT_EQ(t.Count<DevControl>(), 0);
    EXPECT_EQ(t.Count<ScreenCaptureScript>(), 0);
    EXPECT_EQ(t.Count<UIDev>(), 0);
    EXPECT_EQ(t.engine.Find("buttonUnlockAll"), nullptr);
    EXPECT_EQ(t.LogCount("ScreenCaptured"), 0);
    EXPECT_FALSE(t.capture->pending());
}

TEST(DevControlTest, CreationFreesTheSpritesNothingHoldsAndKeepsTheRest) {
    SceneTest t;
    Assets& assets = t.engine.assets();
    const std::string art = AssetPath("art/png/");
    std::shared_ptr<Sprite> held = assets.LoadSprite(art + "hold_1.png");
    std::weak_ptr<Sprite> dropped = assets.LoadSprite(art + "hold_2.png");
    ASSERT_NE(held, nullptr);
    ASSERT_FALSE(dropped.expired()) << "the cache holds it";
    t.engine.CreateObject("DevControl").AddComponent<DevControl>();  // made at run time: created at once
    EXPECT_TRUE(dropped.expired()) << "its pixels and texture went with it";
    EXPECT_EQ(assets.cachedSpriteCount(), 1);
    EXPECT_EQ(assets.LoadSprite(art + "hold_1.png"), held) << "still cached, not loaded again";
}

}  // namespace
}  // namespace hh::test
