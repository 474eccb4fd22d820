// The `ui` section of the state dump.
#include <gtest/gtest.h>

#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/text_label.hpp"
#include "ui/screens_scene.hpp"
#include "ui/ui_state.hpp"

namespace hh {
namespace {

// Checks the JSON that UiStateJson builds from the engine's live UI objects. The first test drives
// UIControl through the menu to the level selection, then compares the dump with the panels, texts
// and level entries expected at that point. The second assembles a bare scene whose buttons have
// known rectangles and rebuilds the dump at two screen sizes, so only the screen size changes
// between its cases.
TEST(UiState, MirrorsTheScreensOfTheClimb) {
    test::ScreensScene t;
    UIControl& ui = t.ui();
    t.data().listLevelData.Item(0).levelWon = true;
    ui.ButtonOpenMenu();
    ui.OpenLevelSelect();
    ui.SetCharacterSelect(false);

    const nlohmann::json s = UiStateJson(t.engine);
    ASSERT_TRUE(s.is_object());
    for (const char* key : {"panelGame", "panelMenu", "panelSelect", "panelLevelSelect", "panelChallenges",
                            "panelTutorial", "tutorialLevelSelect", "tutorialCharacterSelect", "buttonDie",
                            "buttonNext", "buttonUnlock", "btnSoundOn", "btnSoundOff", "btnAimOn", "btnAimOff",
                            "btnAssistOn", "btnAssistOff", "clickToStart", "danceParty"})
        EXPECT_TRUE(s["shown"][key].is_boolean()) << key;
    EXPECT_TRUE(s["shown"]["panelLevelSelect"]);
    EXPECT_FALSE(s["shown"]["panelMenu"]);
    EXPECT_FALSE(s["shown"]["panelGame"]);
    EXPECT_EQ(s["texts"]["levelText"], "10m");
    EXPECT_EQ(s["texts"]["dieText"], ui.dieText->text());
    EXPECT_EQ(s["gameStarted"], false);
    EXPECT_EQ(s["canSelect"], false);
    // The size is asserted first because entries are indexed next: level 0, marked won above, has
    // face 0 and can be picked, while level 1 has face -1 and cannot.
    ASSERT_EQ(s["levels"].size(), 22u);
    EXPECT_EQ(s["levels"][0]["face"], 0);
    EXPECT_EQ(s["levels"][0]["interactable"], true);
    EXPECT_EQ(s["levels"][1]["face"], -1);
    EXPECT_EQ(s["levels"][1]["interactable"], false);
    // Each listed name must lead back to an object active along with its parents, so a button on a
    // closed panel may not appear.
    for (const nlohmann::json& b : s["buttons"]) {
        const SceneObject* o = t.engine.Find(b["name"].get<std::string>());
        ASSERT_NE(o, nullptr) << b.dump();
        EXPECT_TRUE(o->activeInHierarchy()) << b.dump();
        ASSERT_EQ(b["rect"].size(), 4u);
    }
}

// Buttons at known places: the fractions follow the canvas scale and its centring.
TEST(UiState, ListsOnlyShownButtonsWithRectanglesAsScreenFractions) {
    test::SceneTest t;
    EXPECT_TRUE(UiStateJson(t.engine).is_null());  // no screens

    SceneObject& root = t.engine.CreateObject("UIControl");
    root.AddComponent<UIControl>();
    // x, y, width, height on a 1080x1920 canvas. The nested button's offset adds to this one: (540
    // + 108) / 1080 = 0.6 and (960 + 192) / 1920 = 0.6.
    root.AddComponent<Panel>().SetRect({540, 960, 540, 960});
    t.engine.CreateObject("full").AddComponent<Button>();
    Button& nested = t.engine.CreateObject("nested", &root).AddComponent<Button>();
    nested.SetRect({108, 192, 216, 384});
    // This changes only the reported flag; the inactive object and the disabled component below
    // drop out of the list.
    nested.SetInteractable(false);
    SceneObject& hidden = t.engine.CreateObject("hidden");
    hidden.AddComponent<Button>();
    hidden.SetActive(false);
    t.engine.CreateObject("off").AddComponent<Button>().SetEnabled(false);

    struct Case {
        Vec2 screen;
        nlohmann::json buttons;
    };
    // At 1080x960 the height limits the scale to 0.5, so the canvas is 540 wide and starts at 270:
    // nested lies at (270 + 648 * 0.5) / 1080 = 0.55.
    const Case cases[] = {
        {{540, 960},
         {{{"name", "full"}, {"rect", {0.0, 0.0, 1.0, 1.0}}, {"interactable", true}},
          {{"name", "nested"}, {"rect", {0.6, 0.6, 0.2, 0.2}}, {"interactable", false}}}},
        // Twice as wide as the portrait canvas: bars left and right, the canvas in the middle half.
        {{1080, 960},
         {{{"name", "full"}, {"rect", {0.25, 0.0, 0.5, 1.0}}, {"interactable", true}},
          {{"name", "nested"}, {"rect", {0.55, 0.6, 0.1, 0.2}}, {"interactable", false}}}},
    };
    for (const Case& c : cases) {
        t.engine.input().SetScreenSize(c.screen);
        const nlohmann::json buttons = UiStateJson(t.engine)["buttons"];
        // Entries are compared by index below, so both the count and the order matter.
        ASSERT_EQ(buttons.size(), c.buttons.size()) << buttons.dump();
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]["name"], c.buttons[i]["name"]);
            EXPECT_EQ(buttons[i]["interactable"], c.buttons[i]["interactable"]);
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(buttons[i]["rect"][k].get<double>(), c.buttons[i]["rect"][k].get<double>(), 1e-6)
                    << buttons[i].dump();
        }
    }
}

}  // namespace
}  // namespace hh
