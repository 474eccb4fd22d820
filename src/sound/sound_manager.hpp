// The sound player of a scene: every effect plays through one audio source. Grunts and
// screams rotate so that the same clip never plays twice in a row, and the rotation carries on
// across launches ("IA", "IB"); grabs and death cries are drawn at random. While `soundOn` is
// false every play operation does nothing at all. One per scene ("Main", "WinScene"), reached
// through `instance`.
//
// The pitch is the source's, not a sound's: an operation that sets it does so before it plays,
// and a one-shot (the grunt, the wall bounce) plays at whatever pitch the source has then.
//
// A saved "IA" / "IB" outside 0 .. n-1 (saved by a build with another number of clips) is
// brought into range by modulo at creation: 7 with 6 grunts is 1, -1 is 5. An operation whose
// clip is missing (an empty array, an unset clip, a click index out of range) or that has no
// audio source does nothing at all and logs one line, once per operation and sound player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/play_log.hpp"
#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class AudioClip;
class AudioSource;

class SoundManager : public ComponentOf<SoundManager>, public StaticInstance<SoundManager> {
public:
    // Pitches the operations set on the source before they play.
    static constexpr float kGruntPitch = 1.5f;
    static constexpr float kScreamPitch = 1.25f;
    static constexpr float kGrabPitch = 1.25f;
    static constexpr float kDiePitch = 1.4f;
    static constexpr float kClickPitch = 1.25f;
    static constexpr float kWinPitch = 1.25f;

    std::string TypeName() const override { return "SoundManager"; }
    void OnCreate() override;  // instance, and the rotation indexes from "IA" / "IB"

    // Editor-set fields, in declaration order.
    AudioSource* audSource = nullptr;
    std::vector<std::shared_ptr<AudioClip>> screams;
    std::vector<std::shared_ptr<AudioClip>> grunts;
    std::vector<std::shared_ptr<AudioClip>> dies;
    std::vector<std::shared_ptr<AudioClip>> grabs;
    std::vector<std::shared_ptr<AudioClip>> clicks;  // at least 2: 0 a light tick, 1 a rounder pop
    std::shared_ptr<AudioClip> wallBounce;
    int gruntInt = 0;   // last grunt played, index in grunts
    int screamInt = 0;  // last scream played, index in screams
    int randInt = 0;    // last draw for a grab or a death cry
    std::shared_ptr<AudioClip> winSound;
    bool soundOn = false;
    // Every operation draws from the generator as with sound on, but plays and logs nothing: a
    // best climb played back with the sound of its record's draws while the player has it off.
    bool drawOnly = false;

    void PlayGrunt();   // next grunt, one-shot at 1.5; writes "IA"
    void PlayScream();  // stops, next scream at 1.25; writes "IB"
    void PlayGrab();    // a random grab at 1.25, replacing the clip (one-shots go on)
    void PlayDie();     // stops, a random death cry at 1.4
    void PlayWallBounce();  // one-shot at the source's pitch as it is
    void PlayClick(int clickInt);  // stops, click clickInt one-shot at 1.25 (outlives a scene load)
    void PlayWin();     // stops, the win sound at 1.25

    // The last PlayLog::kCapacity plays of the run, oldest first: this player's and those of the
    // scenes before (the list is the audio device's, so a scene load keeps it).
    const PlayLog& played() const;

private:
    // The operations, for the once-only warnings.
    enum Op { kOpGrunt, kOpScream, kOpGrab, kOpDie, kOpWallBounce, kOpClick, kOpWin, kOpCount };

    // True when there is an audio source; logs its absence once otherwise.
    bool HasSource();
    // True the first time `op` (or kOpCount: the missing source) is warned about.
    bool FirstWarning(int op);
    // Logs once for `op` that `clips` has nothing to play.
    void WarnEmpty(Op op, const char* clips);
    // Steps a rotation index on by 1 to n - 1 places (n = clips in the array).
    int Rotate(int index, int n);
    void Replace(const char* op, const std::shared_ptr<AudioClip>& clip);
    void OneShot(const char* op, const std::shared_ptr<AudioClip>& clip);

    unsigned warned_ = 0;  // bit per Op, and the bit after them for a missing source
};

}  // namespace hh
