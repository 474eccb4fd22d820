/*
 * Keeps the source's play state as plain numbers, a position in the clip and a countdown for each
 * one-shot, and passes each start, stop and change on to the device. Play and PlayOneShot begin a
 * sound, OnTick moves the numbers on and sends the current settings while anything sounds. Nothing
 * can start before OnAttach has set the device.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

// The device pointer stays null in a copy, so it cannot play until its own OnAttach has run.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), clip(other.clip), pitch(other.pitch), volume(other.volume), loop(other.loop) {}

AudioSource::~AudioSource() {
    if (device_ != nullptr) device_->Forget(*this);
}

void AudioSource::OnAttach() {
    device_ = &engine().audio();
    oneShotsLeft_.reserve(AudioDevice::kPoolSize);  // so that playing allocates nothing as a rule
}

bool AudioSource::CanPlay() const {
    // An inactive or switched-off source gets no ticks, so it could never finish: it stays quiet.
    return device_ != nullptr && enabled() && object().activeInHierarchy();
}

float AudioSource::SafePitch() const { return std::max(pitch, kMinPitch); }

float AudioSource::SafeVolume() const { return std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!clip || !CanPlay()) return;
    playing_ = true;
    time_ = 0.0f;
    device_->Play(*this, clip, SafePitch(), SafeVolume(), loop);
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0.0f;
    oneShotsLeft_.clear();
    if (device_ != nullptr) device_->Stop(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !CanPlay()) return;
    oneShotsLeft_.push_back(oneShot->length());
    device_->PlayOneShot(*this, oneShot, SafePitch(), SafeVolume(), std::max(volumeScale, 0.0f));
}

void AudioSource::SetPitch(float newPitch) {
    pitch = newPitch;
    if (device_ != nullptr && (playing_ || !oneShotsLeft_.empty())) device_->Update(*this, SafePitch(), SafeVolume(), loop);
}

void AudioSource::OnTick(float dt) {
    // At pitch 2 a tick of 0.02 s uses up 0.04 s of the clip and of each one-shot.
    const float advance = dt * SafePitch();  // seconds of clip played this tick
    for (float& left : oneShotsLeft_) left -= advance;
    std::erase_if(oneShotsLeft_, [](float left) { return left <= 0.0f; });
    if (playing_) {
        if (!clip) {  // the clip was taken away while it played
            Stop();
            return;
        }
        time_ += advance;
        const float length = clip->length();
        if (time_ >= length) {
            if (loop && length > 0.0f) {
                // Keeps the overshoot, so the loop does not drift: a 2 s clip at 2.03 goes on from
                // 0.03. A zero length never gets here, since fmod by zero gives NaN.
                time_ = std::fmod(time_, length);
            } else {
                playing_ = false;
                time_ = 0.0f;
            }
        }
    }
    if (playing_ || !oneShotsLeft_.empty()) device_->Update(*this, SafePitch(), SafeVolume(), loop);
}

void AudioSource::OnActiveChanged(bool activeInHierarchy) {
    if (!activeInHierarchy && (playing_ || !oneShotsLeft_.empty())) Stop();
}

void AudioSource::OnDestroy() {
    playing_ = false;
    oneShotsLeft_.clear();
    // The destructor calls Forget as well, so the device can get it twice for one source.
    if (device_ != nullptr) device_->Forget(*this);
}

}  // namespace hh
