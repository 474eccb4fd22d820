// The sound player heard through the real mix (OpenAL Soft's loopback device): which clips
// sound, together or not, at which pitch, and what is kept in the preference store. The clips
// are level clips (see heard_engine.hpp), so a plateau's height tells the clips apart and its
// width tells the pitch.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/preference_store.hpp"
#include "sound/heard_engine.hpp"
#include "sound/sound_manager.hpp"
#include "sound/sound_state.hpp"

namespace hh {
namespace {

using test::HeardEngine;
using test::LevelClip;

// Levels (16-bit units) and lengths (s, at pitch 1) of the clips below. The grunt levels are
// distinct powers of two times 1000, so any two of them sum to a level no single one has.
const int kGruntLevels[] = {1000, 2000, 4000};
constexpr double kGruntLength = 0.6;  // 0.4 s at 1.5
constexpr int kScreamLevel = 8000;
constexpr double kScreamLength = 2.0;  // 1.6 s at 1.25
constexpr int kClickLevel = 3000;
constexpr double kClickLength = 0.05;
constexpr int kBounceLevel = 5000;
constexpr double kBounceLength = 0.3;
constexpr double kShort = 0.02;  // grabs, death cries, the win sound

// A scene "Sounds" with one sound player on level clips, sound on. `setUp` runs on the engine
// before the scene is built (to seed preference keys) and `edit` on the player while it is
// built (so its creation step sees the change).
struct LevelSounds {
    HeardEngine h;
    SoundManager* sound = nullptr;

    explicit LevelSounds(std::uint64_t seed = 1, const std::function<void(PreferenceStore&)>& prefs = {},
                         const std::function<void(SoundManager&)>& edit = {})
        : h(seed) {
        if (prefs) prefs(h.engine.prefs());
        h.engine.RegisterScene("Sounds", [&](Engine& e) {
            SceneObject& o = e.CreateObject("SoundManager");
            AudioSource& source = o.AddComponent<AudioSource>();
            sound = &o.AddComponent<SoundManager>();
            sound->audSource = &source;
            for (int i = 0; i < 3; ++i)
                sound->grunts.push_back(LevelClip("grunt_" + std::to_string(i), kGruntLevels[i], kGruntLength));
            for (int i = 0; i < 4; ++i) sound->screams.push_back(LevelClip("scream_" + std::to_string(i), kScreamLevel, kScreamLength));
            for (int i = 0; i < 3; ++i) {
                sound->grabs.push_back(LevelClip("grab_" + std::to_string(i), 500, kShort));
                sound->dies.push_back(LevelClip("die_" + std::to_string(i), 600, kShort));
            }
            sound->clicks = {LevelClip("click_0", kClickLevel, kClickLength), LevelClip("click_1", kClickLevel, kClickLength)};
            sound->wallBounce = LevelClip("bounce", kBounceLevel, kBounceLength);
            sound->winSound = LevelClip("win", 700, kShort);
            sound->soundOn = true;
            if (edit) edit(*sound);
        });
        h.engine.LoadSceneNow("Sounds");
        h.Run(1);
    }
    // When a sound played now is heard.
    double now() const { return static_cast<double>(h.engine.frame()) / 60.0; }
    const PlayRecord& last() const { return sound->played().at(sound->played().size() - 1); }
};

// How loud one 16-bit unit of a centred mono clip comes out in one channel of the stereo mix.
double MixGain(const LevelSounds& s, double t, int level) { return static_cast<double>(s.h.At(t)) / level; }

TEST(SoundManagerMix, TwoGruntsInARowAreDifferentClipsAndTheSecondDoesNotCutTheFirst) {
    LevelSounds s;
    ASSERT_EQ(s.h.mixError, "");
    const double t0 = s.now();
    s.sound->PlayGrunt();
    const int first = s.sound->gruntInt;
    s.h.Run(6);
    const double t1 = s.now();
    s.sound->PlayGrunt();
    const int second = s.sound->gruntInt;
    s.h.Run(36);

    ASSERT_NE(first, second);
    const double g = MixGain(s, t0 + 0.05, kGruntLevels[first]);
    EXPECT_GT(g, 0.3);
    EXPECT_NEAR(s.h.At(t1 + 0.05), g * (kGruntLevels[first] + kGruntLevels[second]), 3) << "both sound together";
    EXPECT_NEAR(s.h.At(t0 + 0.42), g * kGruntLevels[second], 3) << "the first has ended at 0.4 s, the second goes on";
    EXPECT_EQ(s.h.Peak(t1 + 0.42, s.h.seconds()), 0) << "each lasts 0.6 s / 1.5";
    EXPECT_EQ(s.h.engine.prefs().GetInt("IA"), second);

    // However long it goes on: never the same clip twice in a row, every clip in turn, "IA"
    // following.
    std::set<int> used;
    for (int i = 0; i < 100; ++i) {
        const int before = s.sound->gruntInt;
        s.sound->PlayGrunt();
        ASSERT_NE(s.sound->gruntInt, before);
        ASSERT_EQ(s.h.engine.prefs().GetInt("IA"), s.sound->gruntInt);
        ASSERT_EQ(s.last().clip, s.sound->grunts.at(static_cast<size_t>(s.sound->gruntInt)));
        used.insert(s.sound->gruntInt);
    }
    EXPECT_EQ(used.size(), 3u);
}

TEST(SoundManagerMix, AClickDuringAScreamStopsItAndAGruntDoesNot) {
    LevelSounds s;
    const double t0 = s.now();
    s.sound->PlayScream();
    s.h.Run(6);
    const double t1 = s.now();
    s.sound->PlayGrunt();
    const int grunt = kGruntLevels[s.sound->gruntInt];
    s.h.Run(6);
    const double t2 = s.now();
    s.sound->PlayClick(0);
    s.h.Run(30);

    const double g = MixGain(s, t0 + 0.05, kScreamLevel);
    EXPECT_NEAR(s.h.At(t1 + 0.05), g * (kScreamLevel + grunt), 3) << "the grunt plays over the scream";
    EXPECT_NEAR(s.h.At(t2 + 0.02), g * kClickLevel, 3) << "the click alone: the scream and the grunt are stopped";
    // The scream had 1.4 s to go and the grunt 0.3 s; after the 0.04 s click there is nothing.
    EXPECT_EQ(s.h.Peak(t2 + 0.06, s.h.seconds()), 0);
    EXPECT_TRUE(s.last().oneShot) << "played over the stopped source, so that it outlives a scene load";
    EXPECT_EQ(s.last().op, std::string("PlayClick"));
}

TEST(SoundManagerMix, AWallBounceKeepsThePitchTheLastOperationSet) {
    struct Case {
        const char* before;
        std::function<void(SoundManager&)> play;
        float pitch;
    };
    const std::vector<Case> cases = {
        {"nothing yet: the source's own pitch", [](SoundManager&) {}, 1.0f},
        {"a grunt", [](SoundManager& m) { m.PlayGrunt(); }, 1.5f},
        {"a click", [](SoundManager& m) { m.PlayClick(1); }, 1.25f},
        {"a death cry", [](SoundManager& m) { m.PlayDie(); }, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        LevelSounds s;
        c.play(*s.sound);
        s.h.Run(30);  // whatever it was has ended
        const double t = s.now();
        ASSERT_EQ(s.h.Peak(t - 0.05, t), 0);
        s.sound->PlayWallBounce();
        s.h.Run(30);
        EXPECT_NEAR(s.h.SoundingFor(t + HeardEngine::kLookAhead, 1000), kBounceLength / c.pitch, 0.001);
        EXPECT_FLOAT_EQ(s.last().pitch, c.pitch);
        EXPECT_TRUE(s.last().oneShot);
    }
}

TEST(SoundManagerMix, APitchChangeReachesAGruntStillSounding) {
    LevelSounds s;
    const double t0 = s.now();
    s.sound->PlayGrunt();
    s.h.Run(6);  // 0.1 s at 1.5: 0.15 s of the 0.6 s clip
    s.sound->PlayGrab();  // replaces the (empty) clip, leaves the grunt, sets 1.25 for both
    s.h.Run(36);
    // The 0.45 s of grunt left take 0.36 s at 1.25 (not 0.3 s at 1.5).
    EXPECT_NEAR(s.h.SoundingFor(t0, 200), 0.1 + 0.45 / 1.25, 0.001);
}

TEST(SoundManagerMix, SoundOffPlaysNothingDrawsNothingAndWritesNoKey) {
    LevelSounds s(1, [](PreferenceStore& p) {
        p.SetInt("IA", 1);
        p.SetInt("IB", 2);
    });
    s.sound->soundOn = false;
    const Random before = s.h.engine.random();
    for (int i = 0; i < 3; ++i) {
        s.sound->PlayGrunt();
        s.sound->PlayScream();
        s.sound->PlayGrab();
        s.sound->PlayDie();
        s.sound->PlayWallBounce();
        s.sound->PlayClick(0);
        s.sound->PlayWin();
        s.h.Run(1);
    }
    s.h.Run(30);
    EXPECT_EQ(s.h.Peak(0, s.h.seconds()), 0);
    EXPECT_EQ(s.sound->played().size(), 0);
    EXPECT_EQ(s.sound->gruntInt, 1);
    EXPECT_EQ(s.sound->screamInt, 2);
    EXPECT_EQ(s.h.engine.prefs().GetInt("IA"), 1);
    EXPECT_EQ(s.h.engine.prefs().GetInt("IB"), 2);
    Random copy = before;
    EXPECT_EQ(s.h.engine.random().NextU32(), copy.NextU32()) << "no random draw was made";
}

TEST(SoundManagerRotation, TheFirstScreamOfANewInstallationNeverUsesIndexZero) {
    std::set<int> firsts;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        LevelSounds s(seed);
        ASSERT_FALSE(s.h.engine.prefs().HasKey("IB"));
        ASSERT_EQ(s.sound->screamInt, 0);
        s.sound->PlayScream();
        EXPECT_NE(s.sound->screamInt, 0) << "seed " << seed;
        EXPECT_EQ(s.h.engine.prefs().GetInt("IB"), s.sound->screamInt);
        EXPECT_EQ(s.last().clip->name(), "scream_" + std::to_string(s.sound->screamInt));
        firsts.insert(s.sound->screamInt);
    }
    EXPECT_EQ(firsts, (std::set<int>{1, 2, 3}));
}

TEST(SoundManagerRotation, ASavedIndexOutOfRangeIsBroughtIntoRangeByModulo) {
    struct Case {
        int saved;
        int grunt;   // gruntInt at creation, 3 grunts
        int scream;  // screamInt at creation, 4 screams
    };
    const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 0, 3}, {7, 1, 3}, {-1, 2, 3}, {-7, 2, 1}, {1000001, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("saved " + std::to_string(c.saved));
        LevelSounds s(1, [&](PreferenceStore& p) {
            p.SetInt("IA", c.saved);
            p.SetInt("IB", c.saved);
        });
        EXPECT_EQ(s.sound->gruntInt, c.grunt);
        EXPECT_EQ(s.sound->screamInt, c.scream);
        EXPECT_EQ(s.h.engine.prefs().GetInt("IA"), c.saved) << "only a grunt writes the key";
        s.sound->PlayGrunt();
        s.sound->PlayScream();
        EXPECT_NE(s.sound->gruntInt, c.grunt);
        EXPECT_NE(s.sound->screamInt, c.scream);
        EXPECT_EQ(s.h.engine.prefs().GetInt("IA"), s.sound->gruntInt);
        EXPECT_EQ(s.h.engine.prefs().GetInt("IB"), s.sound->screamInt);
        EXPECT_GE(s.sound->gruntInt, 0);
        EXPECT_LT(s.sound->gruntInt, 3);
    }
    // With a single clip the index stays 0, whatever was saved.
    LevelSounds one(1, [](PreferenceStore& p) { p.SetInt("IA", 5); },
                    [](SoundManager& m) { m.grunts.resize(1); });
    EXPECT_EQ(one.sound->gruntInt, 0);
    one.sound->PlayGrunt();
    one.sound->PlayGrunt();
    EXPECT_EQ(one.sound->gruntInt, 0);
    EXPECT_EQ(one.sound->played().size(), 2);
}

TEST(SoundManagerMix, MissingClipsOrSourceLogOneLineEachAndPlayNothing) {
    LevelSounds s(1, {}, [](SoundManager& m) {
        m.grunts.clear();
        m.screams.clear();
        m.grabs.clear();
        m.dies.clear();
        m.clicks.resize(1);
        m.wallBounce.reset();
        m.winSound.reset();
    });
    for (int i = 0; i < 2; ++i) {
        s.sound->PlayGrunt();
        s.sound->PlayScream();
        s.sound->PlayGrab();
        s.sound->PlayDie();
        s.sound->PlayWallBounce();
        s.sound->PlayClick(1);
        s.sound->PlayClick(-1);
        s.sound->PlayWin();
    }
    s.sound->PlayClick(0);  // the one click there is still plays
    s.h.Run(10);
    const std::vector<std::string> expected = {
        "sound: SoundManager: PlayGrunt: no clip in grunts; it plays nothing",
        "sound: SoundManager: PlayScream: no clip in screams; it plays nothing",
        "sound: SoundManager: PlayGrab: no clip in grabs; it plays nothing",
        "sound: SoundManager: PlayDie: no clip in dies; it plays nothing",
        "sound: SoundManager: PlayWallBounce: no clip in wallBounce; it plays nothing",
        "sound: SoundManager: PlayClick(1): clicks has no clip there (1 clips); it plays nothing",
        "sound: SoundManager: PlayWin: no clip in winSound; it plays nothing",
    };
    EXPECT_EQ(s.h.engine.log().Lines(), expected);
    EXPECT_FALSE(s.h.engine.prefs().HasKey("IA"));
    EXPECT_FALSE(s.h.engine.prefs().HasKey("IB"));
    ASSERT_EQ(s.sound->played().size(), 1);
    EXPECT_EQ(s.last().clip->name(), "click_0");

    s.h.engine.log().Clear();
    s.sound->audSource = nullptr;
    s.sound->PlayClick(0);
    s.sound->PlayGrunt();
    EXPECT_EQ(s.h.engine.log().Lines(), std::vector<std::string>{"sound: SoundManager: no audio source; no sound plays"});
    EXPECT_EQ(s.sound->played().size(), 1);
}

TEST(SoundManagerState, KeepsTheLast256PlaysOldestFirstWithTheirPitch) {
    LevelSounds s;
    EXPECT_EQ(SoundStateJson()["played"], nlohmann::json::array());
    for (int i = 0; i < 300; ++i) {
        s.sound->PlayClick(i % 2);
        s.h.Run(1);
    }
    s.sound->PlayDie();
    const long long lastFrame = s.h.engine.frame();

    const nlohmann::json state = SoundStateJson();
    ASSERT_EQ(state["played"].size(), 256u);
    EXPECT_EQ(state["played"][0]["frame"], lastFrame - 255);
    // Plays 45 to 300 of 0 to 300 are kept: clicks 45 (index 1) to 299 (index 1), then the cry.
    EXPECT_EQ(state["played"][0]["clip"], "click_1");
    EXPECT_EQ(state["played"][1]["clip"], "click_0");
    EXPECT_EQ(state["played"][254]["clip"], "click_1");
    EXPECT_EQ(state["played"][255],
              (nlohmann::json{{"frame", lastFrame}, {"op", "PlayDie"}, {"clip", s.last().clip->name()}, {"pitch", 1.4}, {"oneShot", false}}));
    EXPECT_EQ(state["pitch"], 1.4);
    EXPECT_EQ(state["soundOn"], true);
    EXPECT_EQ(state["gruntInt"], 0);
    EXPECT_EQ(state["screamInt"], 0);

    s.h.engine.RegisterScene("Empty", [](Engine&) {});
    s.h.engine.LoadSceneNow("Empty");
    EXPECT_TRUE(SoundStateJson().is_null());
}

}  // namespace
}  // namespace hh
