#pragma once
// Our own software mixer: voices of clips with volume, pitch (linear-interpolated
// resampling), loop and overlapping one-shots, summed into float stereo at 48 kHz.
// It plays on an SDL audio device, or runs without one (headless, or no sound card)
// and still keeps every voice's state and position.
//
// Threads: the game calls the mixer on the main thread; the SDL callback mixes on
// the audio thread. Both take one short lock; the main thread only flips a few
// fields under it, and the callback holds it for one small buffer. All voices are
// preallocated, so neither side allocates while playing.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"

namespace ember {

struct AudioClip;
class AudioSource;

struct MixerDef {
    enum class Device {
        Auto,     // an SDL device when one opens, else the null device (one info line)
        Null,     // no device: voices advance with the frames' real time
        Offline,  // no device and no automatic advance: the owner calls Render
    };
    Device device = Device::Auto;
    int bufferFrames = 512;  // about 11 ms at 48 kHz
    int recentSounds = 16;   // effect sounds kept for the dump (at most kMaxRecent)
};

class Mixer : public SceneSystem {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kMaxVoices = 64;
    static constexpr int kMaxSources = 64;
    static constexpr int kMaxRecent = 64;
    // A cut sound fades out over this many frames instead of clicking.
    static constexpr int kDeclickFrames = 96;
    // Output above this level is bent smoothly toward 1 instead of clipping hard.
    static constexpr float kSoftClipKnee = 0.75f;

    explicit Mixer(MixerDef def = {});
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The clip cache of this mixer. Clips made here live as long as the mixer, so a
    // voice can never outlive its clip; scene reloads find them already made.
    Synth& synth() { return synth_; }

    // Master volumes (0..1) on top of each source's own volume.
    void SetMusicVolume(float volume);
    void SetEffectVolume(float volume);
    float musicVolume() const;
    float effectVolume() const;

    // True while an SDL device is open; "sdl:<driver>", "null" or "offline".
    bool hasDevice() const { return device_ != 0; }
    const std::string& deviceName() const { return deviceName_; }

    // The callback path: overwrites `frames` interleaved stereo frames of `out`.
    void Render(float* out, int frames);
    // Moves every voice on by `frames` as if they had been heard, without mixing them.
    void Advance(int frames);
    // Frames mixed into an output buffer so far (a run without a device mixes none).
    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
    int activeVoices() const;

    // What the dump shows: the music source playing now (the latest started, if
    // several) and the latest effect sounds, oldest first, as "name" or
    // "name@pitch" when played at a pitch other than 1.
    const AudioSource* playingMusic() const;
    std::vector<std::string> RecentSounds() const;
    void ClearRecentSounds();

    // --- SceneSystem ---
    void PostLateUpdate(Scene& scene) override;
    void Dump(nlohmann::json& out) const override;

    // --- called by AudioSource ---
    int AttachSource(AudioSource* source);
    void DetachSource(int slot);
    void SyncSource(int slot);  // copies volume, pitch, loop and bus from the component
    void PlayMain(int slot, const AudioClip* clip, double startFrame);
    void PlayOneShot(int slot, const AudioClip* clip, float volumeScale);
    void StopSource(int slot);
    void SetPaused(int slot, bool paused);
    bool IsMainPlaying(int slot) const;   // playing and not paused
    double MainPosition(int slot) const;  // frames into the clip
    void SetMainPosition(int slot, double frame);

private:
    enum class VoiceKind : uint8_t { Main, OneShot, Fade };
    struct Voice {
        bool active = false;
        VoiceKind kind = VoiceKind::OneShot;
        int slot = -1;
        const AudioClip* clip = nullptr;
        double position = 0;  // frames into the clip
        float scale = 1;      // one-shot volume scale
        float lastGain = -1;  // gain of the previous buffer, for a smooth ramp
        float fadeGain = 0;   // Fade voices keep their own gain and rate
        float fadeStep = 1;
        int fadeLeft = 0;
        bool fadeLoops = false;
        uint64_t serial = 0;  // start order, for stealing the oldest voice
    };
    struct Source {
        bool used = false;
        AudioSource* owner = nullptr;  // read on the main thread only
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool music = false;
        bool paused = false;
        int mainVoice = -1;
        uint64_t mainSerial = 0;
    };
    struct Recent {
        const AudioClip* clip = nullptr;
        float pitch = 1;
    };

    void OpenDevice();
    bool TryOpen();
    static void Callback(void* self, uint8_t* stream, int bytes);
    int AllocateVoice();  // under the lock
    void FadeVoice(Voice& v);
    float GainOf(const Voice& v) const;
    // Adds the voice into `out`; a null `out` only moves the voice on.
    void MixVoice(Voice& v, float* out, int frames);
    void SyncLocked(int slot);
    void Remember(const AudioClip* clip, float pitch);

    MixerDef def_;
    Synth synth_;  // declared first: destroyed after the device is closed
    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<Source, kMaxSources> sources_{};
    std::array<Recent, kMaxRecent> recent_{};
    int recentNext_ = 0;
    int recentCount_ = 0;
    uint64_t serial_ = 0;
    float musicVolume_ = 1;
    float effectVolume_ = 1;
    uint32_t device_ = 0;
    bool ownsAudioSubsystem_ = false;
    std::string deviceName_;
    double advanceCarry_ = 0;
    std::atomic<uint64_t> framesMixed_{0};  // counted on the audio thread
};

}  // namespace ember
