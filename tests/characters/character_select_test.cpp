// The carousel on the real "Main" scene: set-up, opening, slides at both ends, queued presses,
// locked characters and unlocking.
#include "characters/character_select.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "characters/characters_state.hpp"
#include "climb/climb_scene.hpp"
#include "data/save_format.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/video/button.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// 8.5 slide progress a second at 60 ticks a second reaches 1 in the 8th tick after the one a
// slide begins in.
constexpr int kSlideTicks = 8;

class CarouselTest : public ::testing::Test {
protected:
    test::ClimbScene t;

    CharacterSelect& cs() { return *CharacterSelect::instance; }

    // Makes `c` the current character and opens the carousel on it.
    void OpenOn(int c) {
        t.gc().SetCurrentCharacter(c);
        cs().ActivateCharacterSelect();
    }

    // Ticks until no slide runs and no press is queued; returns the ticks taken.
    int Settle() {
        int ticks = 0;
        while ((cs().switching || cs().leftTap > 0 || cs().rightTap > 0) && ticks < 200) {
            t.Run(1);
            ++ticks;
        }
        return ticks;
    }

    // The row as it stands between slides: the figure (currentSortIndex + d) mod 7 stands in
    // place 3 + d at the row's height and wears character selectedCharacter + d, grey when
    // locked, or is hidden when there is no such character.
    void ExpectRing() {
        const int total = t.data().GetCharacterCount();
        for (int d = -3; d <= 3; ++d) {
            SCOPED_TRACE("place " + std::to_string(3 + d));
            const int index = ((cs().currentSortIndex + d) % 7 + 7) % 7;
            const SceneObject* figure = cs().Figure(index);
            ASSERT_NE(figure, nullptr);
            EXPECT_FLOAT_EQ(figure->position().x, 2.0f * static_cast<float>(d));
            EXPECT_FLOAT_EQ(figure->position().y, cs().yPos);
            EXPECT_FLOAT_EQ(figure->localScale().x, d == 0 ? CharacterSelect::kMiddleScale : 1.0f);
            const int c = cs().selectedCharacter + d;
            if (c < 0 || c >= total) {
                EXPECT_FALSE(figure->activeSelf());
                continue;
            }
            EXPECT_TRUE(figure->activeSelf());
            const SpriteRenderer* sr = cs().FigureRenderer(index);
            EXPECT_EQ(sr->sprite(), cs().characterSprites[static_cast<size_t>(c)]);
            EXPECT_EQ(sr->color, t.data().CharacterStatus(c) ? CharacterSelect::kUnlockedColor
                                                             : CharacterSelect::kLockedColor);
        }
    }
};

TEST_F(CarouselTest, SetUpLeavesTheRowHiddenAtHeightFour) {
    ASSERT_NE(CharacterSelect::instance, nullptr);
    EXPECT_FALSE(cs().enabled());
    EXPECT_EQ(cs().totalCharacters, 42);
    ASSERT_EQ(cs().characterObjects.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const SceneObject* figure = cs().Figure(i);
        EXPECT_EQ(figure->name(), "Select Object " + std::to_string(i));
        EXPECT_FALSE(figure->activeSelf());
        EXPECT_FLOAT_EQ(figure->position().x, 2.0f * static_cast<float>(i - 3));
        EXPECT_FLOAT_EQ(figure->position().y, 4.0f);
        EXPECT_FLOAT_EQ(figure->localScale().x, i == 3 ? 1.45f : 1.0f);
        const SpriteRenderer* sr = cs().FigureRenderer(i);
        EXPECT_EQ(sr->sortingLayerName, "Overlay");
        EXPECT_EQ(sr->sortingOrder, 1);
    }
    ASSERT_NE(cs().charSelectBack, nullptr);
    EXPECT_FALSE(cs().charSelectBack->activeInHierarchy());

    // Ticks do not run it while it is closed.
    cs().SelectRight();
    t.Run(20);
    EXPECT_EQ(cs().selectedCharacter, 0);
    EXPECT_EQ(cs().rightTap, 1);

    const nlohmann::json state = CarouselStateJson();
    EXPECT_EQ(state["on"], false);
    ASSERT_EQ(state["figures"].size(), 7u);
    EXPECT_EQ(state["figures"][3]["sprite"], 0);
    EXPECT_EQ(state["figures"][3]["y"], 4.0f);
    EXPECT_EQ(state["figures"][4]["grey"], true);
}

TEST_F(CarouselTest, OpeningLaysTheRowOutAtTheCameraAroundTheCurrentCharacter) {
    OpenOn(5);
    EXPECT_TRUE(cs().enabled());
    EXPECT_FLOAT_EQ(cs().yPos, t.gc().getCamPos());
    EXPECT_EQ(cs().selectedCharacter, 5);
    EXPECT_EQ(cs().currentSortIndex, 3);
    ExpectRing();
    ASSERT_TRUE(cs().charSelectBack->activeInHierarchy());
    EXPECT_FLOAT_EQ(cs().charSelectBack->position().y, cs().yPos);

    cs().DeactivateCharacterSelect();
    EXPECT_FALSE(cs().enabled());
    EXPECT_FALSE(cs().charSelectBack->activeInHierarchy());
    for (const SceneObject* figure : cs().characterObjects) EXPECT_FALSE(figure->activeSelf());
}

TEST_F(CarouselTest, AtTheFirstCharacterLeftIsRefusedAndRightBringsCharacterFourIn) {
    OpenOn(0);
    ExpectRing();  // the three places left of the middle are empty

    cs().SelectLeft();
    cs().SelectLeft();
    t.Run(1);
    EXPECT_EQ(cs().leftTap, 0);
    EXPECT_FALSE(cs().switching);
    EXPECT_EQ(cs().selectedCharacter, 0);

    cs().SelectRight();
    t.Run(1);
    EXPECT_TRUE(cs().switching);
    EXPECT_EQ(cs().selectedCharacter, 1);
    Settle();
    ExpectRing();
    const SceneObject* rightEnd = cs().Figure((cs().currentSortIndex + 3) % 7);
    EXPECT_TRUE(rightEnd->activeSelf());
    EXPECT_EQ(cs().FigureRenderer((cs().currentSortIndex + 3) % 7)->sprite(), cs().characterSprites[4]);
}

TEST_F(CarouselTest, AtTheLastCharacterRightIsRefusedAndLeftBringsCharacterFortyIn) {
    OpenOn(41);
    ExpectRing();

    cs().SelectRight();
    cs().SelectRight();
    t.Run(1);
    EXPECT_EQ(cs().rightTap, 0);
    EXPECT_FALSE(cs().switching);
    EXPECT_EQ(cs().selectedCharacter, 41);

    cs().SelectLeft();
    Settle();
    EXPECT_EQ(cs().selectedCharacter, 40);
    ExpectRing();
}

TEST_F(CarouselTest, QueuedPressesChainEachSlideStartingInTheTickThePreviousEnds) {
    OpenOn(5);
    for (int i = 0; i < 3; ++i) cs().SelectRight();

    std::vector<int> begins;  // ticks in which the middle character changed
    int last = cs().selectedCharacter;
    int tick = 0;
    bool pausedBetween = false;
    while (tick < 3 * kSlideTicks) {
        t.Run(1);
        ++tick;
        if (cs().selectedCharacter != last) begins.push_back(tick);
        last = cs().selectedCharacter;
        if (!cs().switching) pausedBetween = true;
        if (tick == 3) {
            // Each tick eases the figure from where it stands by the slide's progress so far:
            // after two ticks of sliding the old middle figure has 2 (1 - 8.5/60)(1 - 17/60)
            // of its 2 units left to go.
            const float remaining = 2.0f * (1.0f - 8.5f / 60.0f) * (1.0f - 17.0f / 60.0f);
            EXPECT_NEAR(cs().Figure(cs().preSortIndex)->position().x, -2.0f + remaining, 1e-4f);
        }
    }
    EXPECT_EQ(begins, (std::vector<int>{1, 1 + kSlideTicks, 1 + 2 * kSlideTicks}));
    EXPECT_FALSE(pausedBetween);

    t.Run(1);
    EXPECT_FALSE(cs().switching);
    EXPECT_EQ(cs().selectedCharacter, 8);
    ExpectRing();
}

TEST_F(CarouselTest, ALeftPressClearsQueuedRightPresses) {
    OpenOn(5);
    for (int i = 0; i < 3; ++i) cs().SelectRight();
    t.Run(1);  // the first slide begins
    ASSERT_EQ(cs().selectedCharacter, 6);
    cs().SelectLeft();
    EXPECT_EQ(cs().rightTap, 0);
    EXPECT_EQ(cs().leftTap, 1);

    t.Run(kSlideTicks);  // the right slide ends and the left one begins in the same tick
    EXPECT_TRUE(cs().switching);
    EXPECT_EQ(cs().selectedCharacter, 5);
    Settle();
    EXPECT_EQ(cs().selectedCharacter, 5);
    ExpectRing();
}

TEST_F(CarouselTest, ALockedMiddleCharacterCannotBeChosenFromTheStartOfItsSlide) {
    OpenOn(0);
    ASSERT_FALSE(t.data().CharacterStatus(1));
    cs().SelectRight();
    t.Run(1);
    ASSERT_TRUE(cs().switching);
    EXPECT_EQ(cs().FigureRenderer(cs().currentSortIndex)->color, CharacterSelect::kLockedColor);
    ASSERT_NE(UIControl::instance, nullptr);
    ASSERT_NE(UIControl::instance->btnCharSelect, nullptr);
    EXPECT_FALSE(UIControl::instance->btnCharSelect->interactable());

    cs().SelectLeft();
    Settle();
    EXPECT_TRUE(UIControl::instance->btnCharSelect->interactable());
}

TEST_F(CarouselTest, ClosingWithPressesQueuedThenOpeningStartsAgainFromTheCurrentCharacter) {
    OpenOn(5);
    cs().SelectRight();
    cs().SelectRight();
    t.Run(3);  // the first slide is under way, one press queued
    ASSERT_EQ(cs().selectedCharacter, 6);
    cs().DeactivateCharacterSelect();
    t.Run(30);
    EXPECT_EQ(cs().rightTap, 1);
    EXPECT_EQ(cs().selectedCharacter, 6);

    cs().ActivateCharacterSelect();
    EXPECT_EQ(cs().selectedCharacter, 5);  // browsed to, never chosen
    EXPECT_FALSE(cs().switching);
    ExpectRing();
    Settle();
    EXPECT_EQ(cs().selectedCharacter, 6);
    ExpectRing();
}

TEST_F(CarouselTest, UnlockingTurnsTheMiddleFigureWhiteAtOnce) {
    OpenOn(0);
    cs().SelectRight();
    Settle();
    ASSERT_EQ(cs().FigureRenderer(cs().currentSortIndex)->color, CharacterSelect::kLockedColor);
    const int unlocks = t.data().unlockCount;

    cs().UnlockCurrentCharacter();
    EXPECT_EQ(cs().FigureRenderer(cs().currentSortIndex)->color, CharacterSelect::kUnlockedColor);
    EXPECT_TRUE(t.data().CharacterStatus(1));
    EXPECT_EQ(t.data().unlockCount, unlocks + 1);
    ASSERT_NE(UIControl::instance, nullptr);
    ASSERT_NE(UIControl::instance->btnCharSelect, nullptr);
    EXPECT_FALSE(UIControl::instance->btnCharSelect->interactable());  // until the row moves
}

TEST_F(CarouselTest, ChoosingMakesTheMiddleCharacterTheSavedCurrentOne) {
    OpenOn(0);
    cs().SelectRight();
    cs().SelectRight();
    Settle();
    cs().SaveCharacterSelect();
    EXPECT_EQ(t.gc().currentCharacter, 2);
    EXPECT_EQ(t.data().getMainData()->currentCharacter, 2);
}

TEST_F(CarouselTest, TooFewSpritesOrACurrentCharacterPastTheListHideFiguresAndLogOnce) {
    cs().characterSprites.resize(10);
    OpenOn(8);
    EXPECT_FALSE(cs().Figure(5)->activeSelf());  // character 10: no sprite
    EXPECT_TRUE(cs().Figure(4)->activeSelf());
    for (int i = 0; i < 3; ++i) cs().SelectRight();
    Settle();
    EXPECT_EQ(cs().selectedCharacter, 11);
    for (int d = -3; d <= 3; ++d)  // characters 8 to 14: only 8 and 9 have a sprite
        EXPECT_EQ(cs().Figure((cs().currentSortIndex + d + 7) % 7)->activeSelf(), 11 + d < 10) << d;
    const auto& lines = t.engine.log().Lines();
    const auto count = [&](const char* what) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_EQ(count("has no carousel sprite"), 1);

    t.gc().SetCurrentCharacter(50);
    cs().ActivateCharacterSelect();
    for (const SceneObject* figure : cs().characterObjects) EXPECT_FALSE(figure->activeSelf());
    cs().SelectRight();
    Settle();
    EXPECT_EQ(cs().selectedCharacter, 50);
    cs().SelectLeft();
    Settle();
    EXPECT_EQ(cs().selectedCharacter, 49);
    EXPECT_EQ(count("is not among the 42 characters"), 1);
}

// The row counts places out from whatever index the climb hands it; at the ends of the int
// range that must not overflow. The row stays empty and moves one step toward the list.
TEST_F(CarouselTest, ACurrentCharacterAtAnEndOfTheIntRangeShowsAnEmptyRow) {
    const struct {
        int current, afterPresses;
    } cases[] = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1},
                 {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        OpenOn(c.current);
        cs().SelectLeft();
        Settle();
        cs().SelectRight();
        Settle();
        EXPECT_EQ(cs().selectedCharacter, c.afterPresses);
        for (const SceneObject* figure : cs().characterObjects) EXPECT_FALSE(figure->activeSelf());
    }
}

// The same extremes read from zmain.dat: the load repairs them, so the climb and the row begin
// at character 0.
TEST(CarouselLoadTest, ASavedCurrentCharacterAtAnEndOfTheIntRangeOpensOnCharacterZero) {
    for (const int saved : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(saved);
        test::SceneTest t;
        RegisterGameScenes(t.engine, GameSettings{});
        t.engine.dataFolder().WriteAtomic("/zmain.dat", SaveFormat::Encode(UserData{saved, 0, 0, 0}));
        t.engine.LoadSceneNow("Boot");
        t.Run(2);
        ASSERT_EQ(t.engine.sceneName(), "Main");
        ASSERT_NE(CharacterSelect::instance, nullptr);
        EXPECT_EQ(GameControl::instance->currentCharacter, 0);
        CharacterSelect::instance->ActivateCharacterSelect();
        EXPECT_EQ(CharacterSelect::instance->selectedCharacter, 0);
        EXPECT_TRUE(CharacterSelect::instance->Figure(3)->activeSelf());
        EXPECT_FALSE(CharacterSelect::instance->Figure(2)->activeSelf());
    }
}

}  // namespace
}  // namespace hh
