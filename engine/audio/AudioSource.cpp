/*
 * Forwards a scene object's play, pause and seek calls to the scene's Mixer through a slot index,
 * which Ready obtains when first needed and OnDestroy gives back. Voices and positions live in the
 * mixer; this side keeps the slot and a paused flag. Without a slot the calls do nothing audible.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ember {

// Tries again on each call until it has a slot, so a source that woke before the mixer existed can
// still get one at a later Play.
bool AudioSource::Ready() {
    if (slot_ >= 0) return true;
    if (!mixer_) mixer_ = scene().GetSystem<Mixer>();
    if (!mixer_) {
        Log::WarningOnce("audio-no-mixer",
                         "an audio source plays in a scene without a Mixer; it stays silent");
        return false;
    }
    slot_ = mixer_->AttachSource(this);
    return slot_ >= 0;
}

void AudioSource::Awake() {
    Ready();
}

void AudioSource::OnEnable() {
    if (playOnEnable && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (mixer_ && slot_ >= 0) mixer_->DetachSource(slot_);
    slot_ = -1;
}

void AudioSource::Play() {
    // As with a disabled speaker, an inactive source cannot start a sound.
    if (!isActiveAndEnabled() || !Ready()) return;
    paused_ = false;
    mixer_->PlayMain(slot_, clip, 0.0);
}

void AudioSource::Stop() {
    paused_ = false;
    if (slot_ >= 0) mixer_->StopSource(slot_);
}

void AudioSource::Pause() {
    // A held or finished sound also returns here, leaving paused_ as it was.
    if (slot_ < 0 || !mixer_->IsMainPlaying(slot_)) return;
    paused_ = true;
    mixer_->SetPaused(slot_, true);
}

void AudioSource::UnPause() {
    if (slot_ < 0 || !paused_) return;
    paused_ = false;
    mixer_->SetPaused(slot_, false);
}

bool AudioSource::isPlaying() const {
    return slot_ >= 0 && mixer_->IsMainPlaying(slot_);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled() || !Ready()) return;
    mixer_->PlayOneShot(slot_, oneShot, volumeScale);
}

float AudioSource::time() const {
    return slot_ >= 0 ? float(mixer_->MainPosition(slot_) / double(AudioClip::kSampleRate)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    // Seconds become clip frames: 0.5 is frame 24000.
    if (slot_ >= 0) mixer_->SetMainPosition(slot_, double(seconds) * AudioClip::kSampleRate);
}

void AudioSource::Apply() {
    if (slot_ >= 0) mixer_->SyncSource(slot_);
}

}  // namespace ember
