#pragma once
// A sound emitter on a scene object. Its main sound (clip) plays with Play and can
// loop, pause and seek; PlayOneShot layers further clips on the same source, each
// overlapping the others. Volume and pitch apply to everything the source plays
// and may be changed at any time (they reach the mixer at once through Play and
// the other calls, otherwise at the end of the frame).
//
// A source with playOnEnable (music) plays its clip from the beginning each time
// it becomes active and enabled; every source falls silent when it is disabled.
#include "engine/core/Component.h"

namespace ember {

struct AudioClip;
class Mixer;

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate: 2 = an octave up, 0.5 = an octave down
    bool loop = false;
    bool playOnEnable = false;
    bool music = false;  // music or effect master volume

    // Restarts the clip from the beginning, cutting this source's previous main sound.
    void Play();
    // Silences the main sound and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // The main sound is playing (a paused or finished sound is not).
    bool isPlaying() const;
    // The main sound has started and is held by Pause.
    bool isPaused() const { return paused_; }
    // Plays another clip once at volume x volumeScale; one-shots overlap freely.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // Position of the main sound in the clip, in seconds.
    float time() const;
    void SetTime(float seconds);
    // Pushes volume, pitch, loop and bus to the mixer now.
    void Apply();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    bool Ready();
    Mixer* mixer_ = nullptr;
    int slot_ = -1;
    bool paused_ = false;
};

}  // namespace ember
