// The game's sound in the real "Main" scene: the climber, the walls and the screens reach the
// sound player, and the sound switch is obeyed, as heard through the real mix.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "climber/wall_control.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/storage/preference_store.hpp"
#include "scenes/sound_rig.hpp"
#include "sound/heard_engine.hpp"
#include "sound/sound_manager.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

using test::HeardEngine;

// The real game booted into a climb, heard through the mix.
struct HeardClimb {
    HeardEngine h;
    // The prefs callback runs before BootGame, so the keys it sets are already stored when the
    // scenes are built and read them; set afterwards, they could miss the boot.
    explicit HeardClimb(const std::function<void(PreferenceStore&)>& prefs = {}) {
        if (prefs) prefs(h.engine.prefs());
        h.BootGame();
    }
    GameControl& gc() { return *GameControl::instance; }
    PlayerPhysicsControl& climber() { return *gc().playerActive->GetComponent<PlayerPhysicsControl>(); }
    SoundManager& sound() { return *SoundManager::instance; }
    // The start time of a sound played at this moment: at frame 120 it gives 2.0 s. The mix
    // carries it kLookAhead later, so windows measured from here open slightly before the sound.
    double now() const { return static_cast<double>(h.engine.frame()) / 60.0; }
    // A tap in the middle of the leap zone; returns the frame it leaps in.
    long long Leap() {
        // The tap is given as fractions of the screen size, so it lands in the same zone at any
        // resolution. TapAndStep runs one frame, which makes the frame number read afterwards that
        // of the leap itself.
        const Vec2 screen = h.engine.input().screenSize();
        h.TapAndStep({screen.x * 0.5f, screen.y * 0.2f});
        return h.engine.frame();
    }
    // Steps until `done` or `limit` frames.
    template <class F>
    void RunUntil(F done, int limit) {
        // The condition is tested before each step, so the engine stops on the very frame that
        // made it true and frame() can be read as the time of the event. Running out of frames is
        // not reported, so callers assert the condition again.
        for (int i = 0; i < limit && !done(); ++i) h.Run(1);
    }
    // Needs at least one recorded play, since with none the index would be size() - 1 of zero.
    const PlayRecord& last() { return sound().played().at(sound().played().size() - 1); }
};

TEST(SoundInGame, ALeapAndACatchAreHeardWithSoundOnAndNothingWithSoundOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "a new installation: sound on" : "\"Sound\" 0");
        HeardClimb t([&](PreferenceStore& p) {
            // With 2 saved as the last grunt, the sound-on pass can check that another clip is
            // chosen, and the sound-off pass that the key and the index stay untouched.
            p.SetInt("IA", 2);
            if (!on) p.SetInt("Sound", 0);
        });
        ASSERT_EQ(t.h.mixError, "");
        ASSERT_EQ(t.sound().soundOn, on);
        t.h.Run(20);
        // Taken before the tap: the grunt belongs to the following frame and starts 1/60 s later,
        // so everything up to this time must be silent.
        const double leapTime = t.now();
        const long long leap = t.Leap();
        t.RunUntil([&] { return t.climber().isGripping; }, 120);
        ASSERT_TRUE(t.climber().isGripping) << "the first hold is caught";
        const long long caught = t.h.engine.frame();
        // Renders another half second, so that the 0.05 s window measured after the catch exists
        // in the mix.
        t.h.Run(30);

        EXPECT_EQ(t.h.Peak(0, leapTime), 0) << "quiet before the leap";
        if (on) {
            ASSERT_EQ(t.sound().played().size(), 2);
            const PlayRecord& grunt = t.sound().played().at(0);
            EXPECT_EQ(grunt.frame, leap);
            EXPECT_EQ(std::string(grunt.op), "PlayGrunt");
            EXPECT_EQ(grunt.clip->name().rfind("grunt_", 0), 0u);
            EXPECT_NE(grunt.clip, t.sound().grunts.at(2)) << "the rotation goes on from the saved index";
            EXPECT_EQ(t.h.engine.prefs().GetInt("IA"), t.sound().gruntInt);
            EXPECT_EQ(t.last().frame, caught);
            EXPECT_EQ(std::string(t.last().op), "PlayGrab");
            EXPECT_GT(t.h.Rms(leapTime, leapTime + 0.2), 0.05) << "the grunt is heard";
            EXPECT_GT(t.h.Rms(caught / 60.0, caught / 60.0 + 0.05), 0.05) << "the grab is heard";
        } else {
            EXPECT_EQ(t.sound().played().size(), 0);
            EXPECT_EQ(t.h.Peak(0, t.h.seconds()), 0);
            EXPECT_EQ(t.h.engine.prefs().GetInt("IA"), 2);
            EXPECT_EQ(t.sound().gruntInt, 2);
        }
    }
}

TEST(SoundInGame, AMissedHoldGruntsScreamsFourThirdsOfASecondLaterAndCriesAtTheDeath) {
    HeardClimb t;
    // With the holds inactive the leap cannot end in a catch, so the climber falls until it dies.
    for (SceneObject* grip : t.gc().gripList) grip->SetActive(false);  // nothing to catch
    const long long leap = t.Leap();
    t.RunUntil([&] { return !t.climber().isAlive; }, 300);
    ASSERT_FALSE(t.climber().isAlive);
    // Read straight after RunUntil stops, so the cry has to be recorded in the same frame in which
    // isAlive turned false.
    const long long death = t.h.engine.frame();
    t.h.Run(10);

    const PlayLog& played = t.sound().played();
    ASSERT_EQ(played.size(), 3);
    EXPECT_EQ(std::string(played.at(0).op), "PlayGrunt");
    EXPECT_EQ(std::string(played.at(1).op), "PlayScream");
    // The timer runs at 0.75 a second and screams at 1: 80 frames, 81 with float rounding.
    EXPECT_NEAR(static_cast<double>(played.at(1).frame - leap), 80.0, 1.0);
    EXPECT_NE(played.at(1).clip, t.sound().screams.at(0)) << "no \"IB\" yet: never the first scream";
    EXPECT_EQ(t.h.engine.prefs().GetInt("IB"), t.sound().screamInt);
    EXPECT_EQ(std::string(played.at(2).op), "PlayDie");
    EXPECT_EQ(played.at(2).frame, death);
    EXPECT_FLOAT_EQ(played.at(2).pitch, 1.4f);
    EXPECT_GT(t.h.Rms(played.at(1).frame / 60.0, played.at(1).frame / 60.0 + 0.3), 0.05);
    EXPECT_GT(t.h.Rms(death / 60.0, death / 60.0 + 0.3), 0.05);
}

TEST(SoundInGame, AClimberPartHittingAWallBouncesAtTheSourcesPitch) {
    HeardClimb t;
    WallControl* wall = t.h.engine.FindComponent<WallControl>();
    ASSERT_NE(wall, nullptr);
    // The bounce sets no pitch of its own, so this leap is what makes the 1.5 expected below.
    t.Leap();  // a grunt: the source's pitch is 1.5
    // The contact is made by hand and passed straight to the wall, so the test does not depend on
    // steering the climber into it.
    Contact hit;
    hit.otherObject = &t.climber().playerBody->object();
    ASSERT_TRUE(hit.otherObject->CompareTag("Player"));
    wall->OnCollisionContact(hit);
    EXPECT_EQ(std::string(t.last().op), "PlayWallBounce");
    EXPECT_EQ(t.last().clip, t.sound().wallBounce);
    EXPECT_FLOAT_EQ(t.last().pitch, 1.5f);
    EXPECT_TRUE(t.last().oneShot);
}

TEST(SoundInGame, TheSoundSwitchClicksBothWaysAndSilencesWhatComesBetween) {
    HeardClimb t;
    UIControl& ui = *UIControl::instance;
    t.h.Run(10);
    const double off = t.now();
    ui.TurnSoundOff();
    EXPECT_FALSE(t.sound().soundOn);
    // Ten frames let the click die away before the leap, so the two can be told apart in the mix.
    t.h.Run(10);
    t.Leap();
    t.h.Run(30);
    const double on = t.now();
    ui.TurnSoundOn();
    EXPECT_TRUE(t.sound().soundOn);
    t.h.Run(10);
    const double menu = t.now();
    ui.ButtonOpenMenu();
    t.h.Run(10);

    ASSERT_EQ(t.sound().played().size(), 3);
    EXPECT_EQ(t.sound().played().at(0).clip->name(), "click");
    EXPECT_EQ(t.sound().played().at(1).clip->name(), "click");
    EXPECT_EQ(t.sound().played().at(2).clip->name(), "click_2") << "the menu's rounder pop";
    EXPECT_GT(t.h.Peak(off, off + 0.05), 1000) << "the click that turns sound off is heard";
    // Skips the click's first 0.1 s. The leap comes 11 frames after the switch, about 0.18 s, and
    // sound returns after 41 frames, about 0.68 s, so the whole leap lies inside this window.
    EXPECT_EQ(t.h.Peak(off + 0.1, on), 0) << "the leap in between is not";
    EXPECT_GT(t.h.Peak(on, on + 0.05), 1000);
    EXPECT_GT(t.h.Peak(menu, menu + 0.05), 1000);
    EXPECT_EQ(t.h.engine.prefs().GetInt("Sound"), 1);
}

TEST(SoundRig, HoldsEveryClipOfTheGameInOrderOnOneSource) {
    HeardEngine h;
    SoundManager* sound = nullptr;
    // The builder runs during LoadSceneNow, and the pointer it captures stays null until then.
    h.engine.RegisterScene("S", [&](Engine& e) { sound = &BuildSoundPlayer(e); });
    h.engine.LoadSceneNow("S");
    ASSERT_EQ(SoundManager::instance, sound);
    ASSERT_NE(sound->audSource, nullptr);
    EXPECT_EQ(&sound->audSource->object(), &sound->object());
    EXPECT_FALSE(sound->soundOn) << "silent until the screens set it";
    const auto names = [](const std::vector<std::shared_ptr<AudioClip>>& clips) {
        std::vector<std::string> out;
        // A null clip becomes a name in the list, so a gap shows up in the comparison instead of
        // crashing the test.
        for (const auto& c : clips) out.push_back(c ? c->name() : "(none)");
        return out;
    };
    using Names = std::vector<std::string>;
    // Order matters as well as content, because the rotation and the clicks pick clips by index.
    EXPECT_EQ(names(sound->screams), (Names{"scream_1", "scream_2", "scream_3", "scream_4"}));
    EXPECT_EQ(names(sound->grunts), (Names{"grunt_1", "grunt_2", "grunt_3", "grunt_4", "grunt_5", "grunt_6"}));
    EXPECT_EQ(names(sound->dies), (Names{"death_1", "death_2", "death_3"}));
    EXPECT_EQ(names(sound->grabs), (Names{"grab_1", "grab_2", "grab_3"}));
    EXPECT_EQ(names(sound->clicks), (Names{"click", "click_2"}));
    ASSERT_NE(sound->wallBounce, nullptr);
    EXPECT_EQ(sound->wallBounce->name(), "bounce_1");
    ASSERT_NE(sound->winSound, nullptr);
    EXPECT_EQ(sound->winSound->name(), "win");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(h.engine.log().Lines().empty()) << h.engine.log().Lines().front();
}

}  // namespace
}  // namespace hh
