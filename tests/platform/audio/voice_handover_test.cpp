// The audio device's voices when a source goes away, heard through the real mix (OpenAL
// Soft's loopback device): its looping clip stops, its one-shot plays on to its end, ownerless,
// and gives its voice up only when every one-shot voice is busy and it is the oldest.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "sound/heard_engine.hpp"

namespace hh {
namespace {

using test::HeardEngine;
using test::LevelClip;

TEST(AudioVoices, AOneShotOutlivesItsSourceAndGivesWayOnlyWhenEveryVoiceIsBusy) {
    HeardEngine h;
    ASSERT_EQ(h.mixError, "");
    // Levels that tell every mix apart: the source's own clip 2000, its one-shot 1000, and the
    // next scene's one-shots 100 each.
    AudioSource* before = nullptr;
    AudioSource* after = nullptr;
    h.engine.RegisterScene("Before", [&](Engine& e) {
        before = &e.CreateObject("Sound").AddComponent<AudioSource>();
        before->clip = LevelClip("own", 2000, 5.0);
        before->loop = true;
    });
    h.engine.RegisterScene("After", [&](Engine& e) { after = &e.CreateObject("Sound").AddComponent<AudioSource>(); });
    h.engine.LoadSceneNow("Before");
    h.Run(1);
    auto now = [&] { return static_cast<double>(h.engine.frame()) / 60.0 + HeardEngine::kLookAhead; };

    std::shared_ptr<AudioClip> held = LevelClip("held", 1000, 0.5);
    const std::weak_ptr<AudioClip> heldClip = held;
    before->Play();
    before->PlayOneShot(held);
    held.reset();  // from now on only the voice playing it holds the clip
    const double t0 = now();
    h.Run(6);
    const double unit = h.At(t0 + 0.05) / 3000.0;  // one 16-bit unit of a clip in the mix
    ASSERT_GT(unit, 0.2);

    h.engine.LoadScene("After");  // at the end of the next frame: "Before"'s source goes
    h.Run(1);
    const double t1 = now();
    h.Run(6);
    EXPECT_NEAR(h.At(t1 + 0.05), unit * 1000, 2) << "the one-shot plays on alone: the looping clip stopped with its source";
    EXPECT_FALSE(heldClip.expired());

    // Every other voice taken: free ones are used first, the ownerless one-shot keeps sounding.
    const std::shared_ptr<AudioClip> blip = LevelClip("blip", 100, 2.0);
    for (int i = 0; i < AudioDevice::kPoolSize - 1; ++i) after->PlayOneShot(blip);
    const double t2 = now();
    h.Run(3);
    EXPECT_NEAR(h.At(t2 + 0.02), unit * (1000 + 100 * (AudioDevice::kPoolSize - 1)), 3);

    // Every voice busy: the oldest sound, the ownerless one-shot, gives way (0.13 s before its end).
    after->PlayOneShot(blip);
    const double t3 = now();
    h.Run(3);
    EXPECT_NEAR(h.At(t3 + 0.02), unit * 100 * AudioDevice::kPoolSize, 3);
    EXPECT_TRUE(heldClip.expired()) << "its clip went with its voice";
}

TEST(AudioVoices, AOneShotHeardToItsEndIsLetGoWithTheCacheOfTheNextScene) {
    HeardEngine h;
    ASSERT_EQ(h.mixError, "");
    AudioSource* source = nullptr;
    h.engine.RegisterScene("Before", [&](Engine& e) { source = &e.CreateObject("Sound").AddComponent<AudioSource>(); });
    h.engine.RegisterScene("Empty", [](Engine&) {});
    h.engine.LoadSceneNow("Before");
    h.Run(1);
    std::shared_ptr<AudioClip> click = LevelClip("click", 1000, 0.05);
    const std::weak_ptr<AudioClip> clickClip = click;
    source->PlayOneShot(click);
    click.reset();
    h.engine.LoadSceneNow("Empty");
    EXPECT_FALSE(clickClip.expired()) << "still sounding through the load";
    h.Run(6);  // 0.1 s: it has ended
    EXPECT_EQ(h.engine.audio().outputsPlaying(), 0);
    h.engine.audio().ReleaseUnusedClips();
    EXPECT_TRUE(clickClip.expired()) << "a finished voice holds no clip past the next release";
}

}  // namespace
}  // namespace hh
