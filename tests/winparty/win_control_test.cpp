// The dance party's controller: who is shown, where, when, and with which sound and effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effects/object_pooler.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "scenes/scene_list.hpp"
#include "winparty/party_fixture.hpp"
#include "winparty/party_state.hpp"
#include "winparty/win_control.hpp"
#include "winparty/win_player.hpp"

namespace hh {
namespace {

using test::RealParty;
using test::SmallParty;

// Runs dance parties frame by frame and checks what WinControl does on its timer: at each interval
// it shows the next dancer, dressed as a character not yet used, on a place not yet taken, with a
// sound and an effect. RealParty exercises the game's own scene, while SmallParty sets the numbers
// of dancers and places and the speed. WinControl uses up its lists of places and characters as it
// goes, so the tests copy what they need beforehand or check what is left over. Preferences and
// the random seed are set before the scene loads. Place orders positions by x, then y, so that
// they can be kept in a set.
struct Place {
    float x, y;
    bool operator<(const Place& o) const { return std::make_pair(x, y) < std::make_pair(o.x, o.y); }
};

TEST(WinControl, TheWholeCastDancesEachCharacterOnceOnAPlaceOfItsOwnAndStaysThere) {
    RealParty t;
    WinControl& wc = t.control();
    ASSERT_EQ(wc.winPlayers.size(), 42u);
    ASSERT_GE(wc.winPositions.size(), 42u);
    std::set<Place> places;
    // Copied before the first frame, because winPositions shrinks by one with each dancer shown.
    for (const Vec3& p : wc.winPositions) places.insert({p.x, p.y});
    ASSERT_EQ(places.size(), wc.winPositions.size()) << "the places are distinct";

    // Where each dancer stood in the frame it was shown.
    std::vector<Place> shownAt(42, Place{NAN, NAN});
    // The last dancer is due at frame 42 * 30 = 1260 and the stop at 43 * 30 = 1290; one frame
    // more gives 1291.
    const int frames = 43 * 30 + 1;  // one every 30 frames, then the stop
    // NaN marks a dancer not seen yet, so only the first active frame is recorded; later ones
    // would catch it already dancing away from its place.
    for (int f = 0; f < frames; ++f) {
        t.Run(1);
        for (size_t k = 0; k < 42; ++k)
            if (std::isnan(shownAt[k].x) && wc.winPlayers[k]->activeSelf())
                shownAt[k] = {wc.winPlayers[k]->position().x, wc.winPlayers[k]->position().y};
    }
    EXPECT_EQ(wc.playerCount, 42);
    EXPECT_FALSE(wc.enabled()) << "the ticks stop once everyone is out";
    EXPECT_TRUE(wc.winPositions.size() == places.size() - 42 && wc.playerList.empty());

    std::set<int> characters;
    std::set<Place> used;
    for (size_t k = 0; k < 42; ++k) {
        characters.insert(t.Worn(*wc.winPlayers[k]));
        // An exact float match: in the frame a dancer is shown it must stand precisely on its
        // place, before any movement.
        EXPECT_EQ(places.count(shownAt[k]), 1u) << "dancer " << k << " shown on one of the places";
        used.insert(shownAt[k]);
    }
    // 42 different values with lowest 0 and highest 41 leave no gap, so each character is worn
    // exactly once.
    EXPECT_EQ(characters.size(), 42u);
    EXPECT_EQ(*characters.begin(), 0);
    EXPECT_EQ(*characters.rbegin(), 41);
    EXPECT_EQ(used.size(), 42u);

    // Everyone in view on a 540x960 screen, hat to soles and side to side, and none behind the
    // back button. Points in the figure's own frame (metres at its scale 1, from the art).
    const Camera* camera = Camera::Main(t.engine);
    ASSERT_NE(camera, nullptr);
    const Rect back = t.engine.Find("buttonBack")->GetComponent<Button>()->ScreenRect(540, 960);
    const Vec2 outline[] = {{0.0f, 1.2f}, {0.0f, -1.05f}, {-0.5f, 0.0f}, {0.5f, 0.0f}};
    for (size_t k = 0; k < 42; ++k) {
        for (const Vec2 local : outline) {
            // TransformPoint applies the dancer's own position and scale first, so the outline
            // fits whatever size the scene gives the figure.
            const Vec2 at = camera->WorldToScreenPoint(wc.winPlayers[k]->TransformPoint(local), {540, 960});
            EXPECT_TRUE(at.x > 0 && at.x < 540 && at.y > 0 && at.y < 960) << "dancer " << k << " at " << at.x << ", " << at.y;
            EXPECT_FALSE(back.Contains(at)) << "dancer " << k;
        }
    }

    // Ten seconds of dancing later each dancer is still in its own spot: within half the way to
    // the nearest other place across, and neither sunk nor flown off its tier.
    t.Run(600);
    for (size_t k = 0; k < 42; ++k) {
        // Only places on the same tier, with equal y, count as neighbours. With places 1.35 apart,
        // for example, a dancer may stray less than 0.675. A place alone on its tier keeps the
        // huge start value and so has no sideways limit.
        float nearest = std::numeric_limits<float>::max();
        for (const Place& p : places)
            if (p.y == shownAt[k].y && p.x != shownAt[k].x) nearest = std::min(nearest, std::fabs(p.x - shownAt[k].x));
        const Vec2 now = wc.winPlayers[k]->position();
        EXPECT_LT(std::fabs(now.x - shownAt[k].x), nearest / 2) << "dancer " << k;
        EXPECT_GT(now.y, shownAt[k].y - 0.5f) << "dancer " << k;
        EXPECT_LT(now.y, shownAt[k].y + 1.0f) << "dancer " << k;
    }
}

TEST(WinControl, FewerDancersThanCharactersShowThatManyDrawnWithoutRepeats) {
    std::set<int> firstSeed;
    for (const std::uint64_t seed : {1u, 2u}) {
        SmallParty t(5, 8);
        // Seeded before the scene loads, so that draws made during loading also depend on the
        // seed.
        t.engine.random().Seed(seed);
        t.Load();
        // Five dancers are out by frame 150, and the tick at 180 finds nobody left and stops the
        // controller.
        t.Run(6 * 30 + 1);
        EXPECT_EQ(t.Shown(), 5);
        const std::set<int> shown = t.ShownCharacters();
        EXPECT_EQ(shown.size(), 5u);
        // What was drawn is gone from the lists: 42 - 5 = 37 characters and 8 - 5 = 3 places
        // remain.
        EXPECT_EQ(t.control().playerList.size(), 37u);
        EXPECT_EQ(t.control().winPositions.size(), 3u);
        EXPECT_FALSE(t.control().enabled());
        if (seed == 1)
            firstSeed = shown;
        else
            EXPECT_NE(shown, firstSeed) << "another draw, other characters";
        // Worn gives -1 for an undressed dancer, which this range rules out.
        for (const int c : shown) EXPECT_TRUE(c >= 0 && c < 42);
    }
}

TEST(WinControl, ADancerComesEveryIntervalToTheFrameAndNoneWithoutASpeed) {
    struct Case {
        float speed;
        int frames;  // 1 / speed seconds at 60 frames a second
    };
    for (const Case c : {Case{2.0f, 30}, Case{3.0f, 20}, Case{4.0f, 15}}) {
        SmallParty t(3, 3, c.speed);
        t.Load();
        // One frame short of the interval nobody may be out; the single frame after it must bring
        // the dancer. At speed 3 that means none at frame 19 and one at frame 20.
        t.Run(c.frames - 1);
        EXPECT_EQ(t.Shown(), 0) << c.speed;
        t.Run(1);
        EXPECT_EQ(t.Shown(), 1) << c.speed;
        // The timer restarts from exactly zero, so rounding left over from one interval doesn't
        // shift the next.
        EXPECT_EQ(t.control().displayTimer, 0.0f);
        t.Run(c.frames - 1);
        EXPECT_EQ(t.Shown(), 1) << c.speed;
        t.Run(1);
        EXPECT_EQ(t.Shown(), 2) << c.speed;
    }
    // Speed 0 has no interval: in ten seconds the timer doesn't move, and the controller stays
    // enabled because its cast is still waiting.
    SmallParty t(3, 3, 0.0f);
    t.Load();
    t.Run(600);
    EXPECT_EQ(t.Shown(), 0);
    EXPECT_EQ(t.control().displayTimer, 0.0f);
    EXPECT_TRUE(t.control().enabled());
}

TEST(WinControl, TheSoundSettingComesFromSoundAndDecidesWhetherDancersAreHeard) {
    struct Case {
        int stored;  // -1: no "Sound" key
        bool on;
    };
    // Only 1 means on: a stored 2 counts as off and is left as it is, while a missing key counts
    // as on and is written back as 1.
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SmallParty t(2, 2);
        if (c.stored >= 0) t.engine.prefs().SetInt("Sound", c.stored);
        t.Load();
        t.Run(1);
        ASSERT_NE(SoundManager::instance, nullptr);
        EXPECT_EQ(SoundManager::instance->soundOn, c.on) << c.stored;
        EXPECT_EQ(t.engine.prefs().GetInt("Sound"), c.stored >= 0 ? c.stored : 1);
        // With the frame already run this makes 61, past the second dancer's turn at frame 60.
        t.Run(60);
        ASSERT_EQ(t.Shown(), 2);
        // Each dancer plays the win sound, and its win effect plays it once more.
        EXPECT_EQ(t.WinPlays(), c.on ? 4 : 0) << c.stored;
    }
}

TEST(WinControl, ThePartyMusicFollowsTheSameSwitch) {
    for (const int stored : {1, 0}) {
        test::PartyTest t;
        RegisterGameScenes(t.engine, GameSettings{});
        t.engine.prefs().SetInt("Sound", stored);
        t.engine.LoadSceneNow("WinScene");
        t.Run(1);
        const SceneObject* music = t.engine.Find("PartyMusic");
        ASSERT_NE(music, nullptr);
        const auto* source = music->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        // Only playing depends on the switch; the source is set to loop in both cases.
        EXPECT_EQ(source->isPlaying(), stored == 1) << stored;
        EXPECT_TRUE(source->loop);
    }
}

TEST(WinControl, EachNewDancerSetsOffAWinEffectWhereItStands) {
    SmallParty t(3, 3);
    t.Load();
    for (int n = 1; n <= 3; ++n) {
        // Each pass ends on the very frame dancer n appears, so the newest effect in the pool is
        // that dancer's.
        t.Run(30);
        const ObjectPooler* pool = ObjectPooler::Instance;
        ASSERT_NE(pool, nullptr);
        ASSERT_EQ(pool->poolDictionary.count("WinEffect"), 1u);
        const PoolQueue& effects = pool->poolDictionary.at("WinEffect");
        const SceneObject* latest = effects.at(effects.size() - 1);  // a spawn goes to the back
        const SceneObject* dancer = t.control().winPlayers[static_cast<size_t>(n - 1)];
        ASSERT_TRUE(dancer->activeSelf());
        EXPECT_TRUE(latest->activeSelf());
        // Exact equality holds because these figures have no physics to move them.
        EXPECT_EQ(latest->position(), dancer->position()) << "dancer " << n;
    }
}

TEST(WinControl, AShortCastOfPlacesOrAHoleInTheCastShowsWhatFitsAndSaysSo) {
    {
        SmallParty t(5, 3);
        t.Load();
        t.Run(10 * 30);
        // The smallest of 5 dancers, 3 places and 42 characters decides how many are shown.
        EXPECT_EQ(t.Shown(), 3);
        EXPECT_EQ(t.ShownCharacters().size(), 3u);
        EXPECT_FALSE(t.control().enabled());
        EXPECT_EQ(t.PartyLines(),
                  std::vector<std::string>{"party: WinControl: 5 dancers for 3 places and 42 characters; only 3 are shown"});
    }
    {
        SmallParty t(4, 4, 2.0f, {1});
        t.Load();
        t.Run(10 * 30);
        EXPECT_EQ(t.Shown(), 3);
        // The hole still uses up a turn, so the count reaches 4 with 3 dancers visible.
        EXPECT_EQ(t.control().playerCount, 4);
        EXPECT_EQ(t.control().winPositions.size(), 1u) << "the hole takes no place";
        EXPECT_EQ(t.PartyLines(), std::vector<std::string>{"party: WinControl: dancer 1 is missing; its turn is skipped"});
    }
}

TEST(WinControl, TheBackButtonAndEscapeLeaveForTheClimb) {
    for (const bool escape : {false, true}) {
        test::PartyTest t;
        RegisterGameScenes(t.engine, GameSettings{});
        t.engine.LoadSceneNow("Boot");  // the climb needs the boot objects
        t.Run(2);
        ASSERT_EQ(t.engine.sceneName(), "Main");
        t.engine.LoadScene("WinScene");
        // LoadScene, unlike LoadSceneNow, is given frames to take effect before the scene name is
        // checked.
        t.Run(2);
        ASSERT_EQ(t.engine.sceneName(), "WinScene");
        // The press is put in between BeginFrame and Step, so that the stepped frame is the one
        // that handles it.
        t.engine.input().BeginFrame();
        if (escape) {
            t.engine.input().PressKey("Escape");
        } else {
            const auto* back = t.engine.Find("buttonBack")->GetComponent<Button>();
            const Rect r = back->ScreenRect(540, 960);
            t.engine.input().Tap({r.x + r.w / 2, r.y + r.h / 2});
        }
        t.engine.Step();
        t.Run(2);
        EXPECT_EQ(t.engine.sceneName(), "Main") << (escape ? "Escape" : "buttonBack");
    }
}

TEST(WinControl, ThePartySectionOfTheStateTellsWhoIsOutWhereAndAsWhom) {
    SmallParty t(3, 5);
    EXPECT_TRUE(PartyStateJson(t.engine).is_null()) << "no party, no section";
    t.Load();
    t.Run(1);
    nlohmann::json s = PartyStateJson(t.engine);
    EXPECT_EQ(s["playerCount"], 0);
    EXPECT_EQ(s["placesLeft"], 5);
    // Dancers are listed from the start, shown or not, so index k in the dump matches
    // winPlayers[k].
    ASSERT_EQ(s["dancers"].size(), 3u);
    EXPECT_EQ(s["dancers"][0]["active"], false);
    EXPECT_EQ(s["dancers"][0]["character"], -1) << "undressed";
    EXPECT_TRUE(s["dancers"][0]["danceType"].is_null()) << "a figure without a WinPlayer";

    // Frame 61 in total: dancers came at 30 and 60, which leaves 5 - 2 = 3 places.
    t.Run(2 * 30);
    s = PartyStateJson(t.engine);
    EXPECT_EQ(s["playerCount"], 2);
    EXPECT_EQ(s["placesLeft"], 3);
    EXPECT_FLOAT_EQ(s["displayTimer"].get<float>(), t.control().displayTimer);
    for (size_t k = 0; k < 2; ++k) {
        const SceneObject& d = *t.control().winPlayers[k];
        EXPECT_EQ(s["dancers"][k]["active"], true);
        EXPECT_EQ(s["dancers"][k]["character"], t.Worn(d));
        EXPECT_EQ(s["dancers"][k]["x"], d.position().x);
        EXPECT_EQ(s["dancers"][k]["y"], d.position().y);
    }
    EXPECT_EQ(s["dancers"][2]["active"], false);

    // The real figures carry a WinPlayer, so danceType is compared for the whole cast, including
    // dancers whose turn hasn't come by frame 31.
    RealParty real;
    real.Run(31);
    s = PartyStateJson(real.engine);
    for (size_t k = 0; k < s["dancers"].size(); ++k)
        EXPECT_EQ(s["dancers"][k]["danceType"], real.control().winPlayers[k]->GetComponent<WinPlayer>()->danceType);
}

}  // namespace
}  // namespace hh
