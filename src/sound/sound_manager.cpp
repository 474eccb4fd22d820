/*
 * Turns game events into clips on one shared audio source. Each play operation passes the same
 * gates in order: sound on, a source present, a clip to play. It then picks its clip, sets the
 * pitch where it has one of its own, and hands over to Replace or OneShot, which play and log. The
 * pitch has to be set before that hand-over, because the log entry reads it from the source.
 */
#include "sound/sound_manager.hpp"

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/play_log.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/preference_store.hpp"

namespace hh {

namespace {

// Indexed by Op, so the order must match the enum; kOpCount has no name here and must not reach
// WarnEmpty.
constexpr const char* kOpNames[] = {"PlayGrunt", "PlayScream", "PlayGrab", "PlayDie", "PlayWallBounce", "PlayClick", "PlayWin"};

// `index` brought into 0 .. n-1 (n > 0), negative values too.
int Wrap(int index, int n) { return ((index % n) + n) % n; }

// Signed on purpose: against an unsigned size, a negative index in Wrap would turn into a huge
// positive one.
int Count(const std::vector<std::shared_ptr<AudioClip>>& clips) { return static_cast<int>(clips.size()); }

}  // namespace

void SoundManager::OnCreate() {
    SetInstance(this);
    const PreferenceStore& prefs = engine().prefs();
    // Without a saved key the editor-set index stands.
    if (prefs.HasKey("IA")) gruntInt = prefs.GetInt("IA");
    if (prefs.HasKey("IB")) screamInt = prefs.GetInt("IB");
    // The empty check keeps Wrap from dividing by zero.
    if (!grunts.empty()) gruntInt = Wrap(gruntInt, Count(grunts));
    if (!screams.empty()) screamInt = Wrap(screamInt, Count(screams));
}

const PlayLog& SoundManager::played() const { return engine().audio().playLog(); }

bool SoundManager::FirstWarning(int op) {
    // One bit per operation: kOpWin is 6 and uses 64, and the missing source, kOpCount, uses 128.
    const unsigned bit = 1u << op;
    if ((warned_ & bit) != 0) return false;
    warned_ |= bit;
    return true;
}

bool SoundManager::HasSource() {
    if (audSource != nullptr) return true;
    if (FirstWarning(kOpCount)) engine().log().Write("sound: SoundManager: no audio source; no sound plays");
    return false;
}

void SoundManager::WarnEmpty(Op op, const char* clips) {
    if (FirstWarning(op))
        engine().log().Write(std::string("sound: SoundManager: ") + kOpNames[op] + ": no clip in " + clips + "; it plays nothing");
}

int SoundManager::Rotate(int index, int n) {
    // r from 1 to n - 1: never 0 and never a whole turn, so with two clips or more the same one
    // never plays twice in a row; with one clip the index stays 0.
    const int r = engine().random().Range(1, n);
    index = Wrap(index, n) + r;
    // Both terms are at most n - 1, so one subtraction is enough: with 6 clips, index 4 and r 3
    // give 7, which becomes 1.
    if (index >= n) index -= n;
    return index;
}

void SoundManager::Replace(const char* op, const std::shared_ptr<AudioClip>& clip) {
    // drawOnly is tested this late so that the caller has already made its random draw, keeping
    // the generator in step with a run that is heard.
    if (!clip || drawOnly) return;
    audSource->clip = clip;
    audSource->Play();
    engine().audio().playLog().Add(engine().frame(), op, clip, audSource->pitch, false);
}

void SoundManager::OneShot(const char* op, const std::shared_ptr<AudioClip>& clip) {
    if (!clip || drawOnly) return;
    audSource->PlayOneShot(clip);
    engine().audio().playLog().Add(engine().frame(), op, clip, audSource->pitch, true);
}

void SoundManager::PlayGrunt() {
    // With sound off this returns before the draw, so drawOnly needs soundOn true to have any
    // effect.
    if (!soundOn || !HasSource()) return;
    if (grunts.empty()) {
        WarnEmpty(kOpGrunt, "grunts");
        return;
    }
    gruntInt = Rotate(gruntInt, Count(grunts));
    audSource->SetPitch(kGruntPitch);
    OneShot("PlayGrunt", grunts[static_cast<size_t>(gruntInt)]);
    // Saved under drawOnly too, since the index has moved on either way.
    engine().prefs().SetInt("IA", gruntInt, PreferenceStore::Write::Lazy);
}

void SoundManager::PlayScream() {
    if (!soundOn || !HasSource()) return;
    if (screams.empty()) {
        WarnEmpty(kOpScream, "screams");
        return;
    }
    audSource->Stop();
    screamInt = Rotate(screamInt, Count(screams));
    audSource->SetPitch(kScreamPitch);
    Replace("PlayScream", screams[static_cast<size_t>(screamInt)]);
    engine().prefs().SetInt("IB", screamInt, PreferenceStore::Write::Lazy);
}

void SoundManager::PlayGrab() {
    if (!soundOn || !HasSource()) return;
    if (grabs.empty()) {
        WarnEmpty(kOpGrab, "grabs");
        return;
    }
    audSource->SetPitch(kGrabPitch);  // the grunt still sounding drops to this pitch too
    // A plain draw from 0 to count - 1, so unlike Rotate it can give the same clip twice running.
    randInt = engine().random().Range(0, Count(grabs));
    Replace("PlayGrab", grabs[static_cast<size_t>(randInt)]);
}

void SoundManager::PlayDie() {
    if (!soundOn || !HasSource()) return;
    if (dies.empty()) {
        WarnEmpty(kOpDie, "dies");
        return;
    }
    audSource->Stop();
    randInt = engine().random().Range(0, Count(dies));
    audSource->SetPitch(kDiePitch);
    Replace("PlayDie", dies[static_cast<size_t>(randInt)]);
}

void SoundManager::PlayWallBounce() {
    if (!soundOn || !HasSource()) return;
    if (!wallBounce) {
        WarnEmpty(kOpWallBounce, "wallBounce");
        return;
    }
    OneShot("PlayWallBounce", wallBounce);  // at the pitch the last operation set
}

void SoundManager::PlayClick(int clickInt) {
    if (!soundOn || !HasSource()) return;
    // The range test must come first, as it guards the array access after it.
    if (clickInt < 0 || clickInt >= Count(clicks) || !clicks[static_cast<size_t>(clickInt)]) {
        // Only the first bad index is logged; later ones, even different ones, stay silent.
        if (FirstWarning(kOpClick))
            engine().log().Write("sound: SoundManager: PlayClick(" + std::to_string(clickInt) + "): clicks has no clip there (" +
                                 std::to_string(clicks.size()) + " clips); it plays nothing");
        return;
    }
    audSource->Stop();
    audSource->SetPitch(kClickPitch);
    // A one-shot, not the source's clip: a click whose button loads another scene is heard
    // whole even though this source goes with the scene.
    OneShot("PlayClick", clicks[static_cast<size_t>(clickInt)]);
}

void SoundManager::PlayWin() {
    if (!soundOn || !HasSource()) return;
    if (!winSound) {
        WarnEmpty(kOpWin, "winSound");
        return;
    }
    audSource->Stop();
    audSource->SetPitch(kWinPitch);
    Replace("PlayWin", winSound);
}

}  // namespace hh
