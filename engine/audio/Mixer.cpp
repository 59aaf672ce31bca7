/*
 * Mixes the voices of all attached sources into one stereo float stream, on SDL's audio thread
 * when a device is open. Game code starts, stops and seeks voices by source slot, and the owner's
 * settings are copied into sources_ so that mixing never reads an AudioSource. Both sides meet
 * under mutex_. A source finds its main voice by index plus serial, because voices are reused.
 * PostLateUpdate refreshes the copies each frame and, in silent mode, moves the voices on by the
 * elapsed time.
 */
#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace ember {
namespace {

// Replaces the variable for the whole process, so a Mixer made after a failed search reads "dummy"
// in OpenDevice and goes straight to silence.
void SetAudioDriverVariable(const char* value) {
#if defined(_WIN32)
    _putenv_s("SDL_AUDIODRIVER", value);
#else
    setenv("SDL_AUDIODRIVER", value, 1);
#endif
}

// Drivers that go through ALSA print a page of errors on a machine without a sound
// card, before SDL reports the failure; skip them when there is no card to find.
bool WorthProbing(std::string_view driver) {
    // These two open without any hardware, so probing them would pass for finding a sound device
    // and the silent fallback would not be reached.
    if (driver == "disk" || driver == "dummy") return false;
#if defined(__linux__)
    if ((driver == "alsa" || driver == "sndio") && access("/dev/snd", F_OK) != 0) return false;
#endif
    return true;
}

// Leaves samples up to the knee unchanged and bends louder ones toward 1 without passing it. The
// curve meets the straight part with the same slope, so there is no kink. With a knee of 0.8, an
// input of 1.0 would give 0.8 + 0.2 * tanh(1), about 0.95.
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= Mixer::kSoftClipKnee) return x;
    const float room = 1.0f - Mixer::kSoftClipKnee;
    const float y = Mixer::kSoftClipKnee + room * std::tanh((a - Mixer::kSoftClipKnee) / room);
    return x < 0 ? -y : y;
}

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

Mixer::Mixer(MixerDef def) : def_(def) {
    // At least 1, because the ring of recent sounds uses it as a divisor.
    def_.recentSounds = std::clamp(def_.recentSounds, 1, kMaxRecent);
    // The upper bound also keeps the value within the 16 bits TryOpen casts it to.
    def_.bufferFrames = std::clamp(def_.bufferFrames, 64, 8192);
    switch (def_.device) {
        case MixerDef::Device::Auto:
            OpenDevice();
            break;
        // Null and Offline both run without a device. Null voices follow the frame time in
        // PostLateUpdate, while Offline voices move only when Render or Advance is called.
        case MixerDef::Device::Null:
            deviceName_ = "null";
            break;
        case MixerDef::Device::Offline:
            deviceName_ = "offline";
            break;
    }
}

Mixer::~Mixer() {
    // Closing the device ends the callback, so it must come before the members the callback uses
    // are destroyed. The subsystem is shut down only if this mixer started it.
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tries the audio subsystem if it is already running, else the driver named in the environment,
// else each driver SDL was built with. The first device that opens ends the search; otherwise the
// mixer runs as "null".
void Mixer::OpenDevice() {
    const char* requested = std::getenv("SDL_AUDIODRIVER");
    const bool dummy = requested && std::string_view(requested) == "dummy";
    if (!dummy) {
        // Someone else started SDL audio, so its driver is used as it is and ownership stays
        // false.
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            if (TryOpen()) return;
        } else if (requested && *requested) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                ownsAudioSubsystem_ = true;
                if (TryOpen()) return;
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                ownsAudioSubsystem_ = false;
            }
        } else {
            const int count = SDL_GetNumAudioDrivers();
            for (int i = 0; i < count; ++i) {
                const char* driver = SDL_GetAudioDriver(i);
                if (!driver || !WorthProbing(driver)) continue;
                // The hint makes the next init use this driver alone. A driver may start and still
                // have no device to open, so each round needs both steps to succeed and undoes the
                // first when the second fails.
                SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
                if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
                ownsAudioSubsystem_ = true;
                if (TryOpen()) return;
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                ownsAudioSubsystem_ = false;
            }
            // Keeps the last driver tried from staying selected.
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
        // Later SDL_Init calls elsewhere must not probe (and complain) again.
        SetAudioDriverVariable("dummy");
    }
    deviceName_ = "null";
    // Static, so several silent mixers log this once between them.
    static bool told = false;
    if (!told) {
        told = true;
        Log::Info("no sound device; audio runs silent");
    }
}

bool Mixer::TryOpen() {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(def_.bufferFrames);
    want.callback = &Mixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the device's format behind the callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    deviceName_ = std::string("sdl:") + (driver ? driver : "?");
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::Callback(void* self, uint8_t* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes, so 4096 bytes are 512 frames.
    static_cast<Mixer*>(self)->Render(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void Mixer::SetMusicVolume(float v) {
    // The audio thread reads the master volumes while mixing, hence the lock in these setters and
    // getters.
    std::lock_guard lock(mutex_);
    musicVolume_ = Clamp01(v);
}
void Mixer::SetEffectVolume(float v) {
    std::lock_guard lock(mutex_);
    effectVolume_ = Clamp01(v);
}
float Mixer::musicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}
float Mixer::effectVolume() const {
    std::lock_guard lock(mutex_);
    return effectVolume_;
}

// Needs mutex_ held. The factors multiply: a master of 0.5, a source volume of 0.8 and a one-shot
// scale of 0.5 give 0.2.
float Mixer::GainOf(const Voice& v) const {
    const Source& s = sources_[size_t(v.slot)];
    return (s.music ? musicVolume_ : effectVolume_) * s.volume * v.scale;
}

// Adds one voice to out, resampling by linear interpolation, and moves its position on. Needs
// mutex_ held and frames above 0, since the gain ramp divides by it.
void Mixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int n = clip.frames();
    if (n <= 0) {
        v.active = false;
        return;
    }
    const bool fading = v.kind == VoiceKind::Fade;
    float target;
    double step;
    bool loop;
    // A fade runs on the values FadeVoice froze, so restarting, pausing or changing its source no
    // longer affects it.
    if (fading) {
        target = v.fadeGain;
        step = v.fadeStep;
        loop = v.fadeLoops;  // a fading loop keeps wrapping until it is gone
    } else {
        const Source& s = sources_[size_t(v.slot)];
        // Position and gain stay untouched, so the sound later resumes where it was held.
        if (s.paused) return;
        target = GainOf(v);
        step = s.pitch;
        loop = v.kind == VoiceKind::Main && s.loop;
    }
    // Volume changes ramp over one buffer so a slider never zips or clicks.
    const float g0 = v.lastGain < 0 ? target : v.lastGain;
    // Going from gain 1.0 to 0.5 over 512 frames lowers it by about 0.001 a frame. A negative
    // lastGain skips the ramp and starts at the target.
    const float dg = (target - g0) / float(frames);
    const float* data = clip.samples.data();
    const bool stereo = clip.channels == 2;
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= n) {
            if (!loop) {
                v.active = false;
                break;
            }
            // The remainder keeps the fraction and copes with steps longer than the clip: in 100
            // frames, 250.5 becomes 50.5.
            pos = std::fmod(pos, double(n));
        }
        // Position 10.25 blends three quarters of frame 10 with one quarter of frame 11.
        const int i0 = int(pos);
        const float t = float(pos - double(i0));
        int i1 = i0 + 1;
        // After the last frame a loop blends into frame 0, and other sounds blend into silence. i1
        // is set to 0 in both cases so that it stays a valid index.
        const bool hasNext = i1 < n || loop;
        if (i1 >= n) i1 = 0;
        float g = g0 + dg * float(i);
        if (fading) {
            // Falls in a straight line from full gain over kDeclickFrames. fadeLeft lives in the
            // voice, so a fade can span several buffers.
            g *= float(v.fadeLeft) / float(kDeclickFrames);
            if (--v.fadeLeft <= 0) v.active = false;
        }
        if (!out) {
            // Heard by no one: the voice moves exactly as when mixed, without the samples.
        } else if (stereo) {
            const float l0 = data[2 * i0], r0 = data[2 * i0 + 1];
            const float l1 = hasNext ? data[2 * i1] : 0.0f;
            const float r1 = hasNext ? data[2 * i1 + 1] : 0.0f;
            out[2 * i] += (l0 + (l1 - l0) * t) * g;
            out[2 * i + 1] += (r0 + (r1 - r0) * t) * g;
        } else {
            const float a = data[i0];
            const float b = hasNext ? data[i1] : 0.0f;
            const float x = (a + (b - a) * t) * g;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
        // With a pitch of 0 the position stands still and the voice remains active.
        pos += step;
        // A clip that has played to its end frees its voice at once, so isPlaying
        // turns false in the buffer where the sound ends.
        if (!v.active || (!loop && pos >= n)) {
            v.active = false;
            break;
        }
    }
    v.position = pos;
    v.lastGain = target;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    // Voices add to the buffer, so it has to start at zero.
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    framesMixed_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_)
            if (v.active) MixVoice(v, out, frames);
    }
    // Clips the sum, not single voices, and runs after the lock is released because only this call
    // uses out.
    for (int i = 0; i < 2 * frames; ++i) out[i] = SoftClip(out[i]);
}

// Takes the same path as Render with no output, so loops wrap and sounds end at the same
// positions. framesMixed_ does not count these frames.
void Mixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.active) MixVoice(v, nullptr, frames);
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

void Mixer::PostLateUpdate(Scene& scene) {
    {
        // This lock ends before Advance is called, which takes mutex_ itself.
        std::lock_guard lock(mutex_);
        for (int i = 0; i < kMaxSources; ++i)
            if (sources_[size_t(i)].used) SyncLocked(i);
    }
    if (def_.device != MixerDef::Device::Offline && !device_) {
        // Without a device, time still passes for every voice: positions, loop
        // wraps and the end of one-shots follow the frames' real time.
        advanceCarry_ += double(scene.time.unscaledDeltaTime) * kSampleRate;
        // After a long stall the voices skip ahead by one second at the most.
        advanceCarry_ = std::min(advanceCarry_, double(kSampleRate));
        // Only whole frames are played and the rest is carried over. At 48000 frames a second, a
        // step of 1/144 s is 333.33 frames: 333 now, 0.33 kept for the next call.
        const int frames = int(advanceCarry_);
        advanceCarry_ -= frames;
        Advance(frames);
    }
}

// Needs mutex_ held. A busy voice that is picked gets overwritten by the caller; its former source
// then sees a serial that no longer matches and counts its main sound as ended.
int Mixer::AllocateVoice() {
    int best = -1;
    for (int i = 0; i < kMaxVoices; ++i)
        if (!voices_[size_t(i)].active) return i;
    // All busy: take the oldest fading voice, else the oldest one-shot, else the oldest.
    auto rank = [](const Voice& v) {
        return v.kind == VoiceKind::Fade ? 0 : v.kind == VoiceKind::OneShot ? 1 : 2;
    };
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[size_t(i)];
        if (best < 0) {
            best = i;
            continue;
        }
        const Voice& b = voices_[size_t(best)];
        // Serials grow with each start, so the smaller one is the older voice.
        if (rank(v) < rank(b) || (rank(v) == rank(b) && v.serial < b.serial)) best = i;
    }
    return best;
}

// Turns a playing voice into a short fade-out that no longer depends on its source's settings.
// Needs mutex_ held. Voices already fading are left alone, so a repeated stop does not restart the
// fade.
void Mixer::FadeVoice(Voice& v) {
    if (!v.active || v.kind == VoiceKind::Fade) return;
    const Source& s = sources_[size_t(v.slot)];
    // A held voice is already silent, and fading it would make it heard again.
    if (s.paused) {
        v.active = false;
        return;
    }
    // Has to be read before kind becomes Fade below.
    const bool looping = v.kind == VoiceKind::Main && s.loop;
    v.fadeGain = GainOf(v);
    v.fadeStep = s.pitch;
    v.fadeLeft = kDeclickFrames;
    v.fadeLoops = looping;
    v.kind = VoiceKind::Fade;  // keeps its slot, so detaching the source ends the fade too
}

// Writes into a ring: once it is full, the newest entry replaces the oldest.
void Mixer::Remember(const AudioClip* clip, float pitch) {
    recent_[size_t(recentNext_)] = {clip, pitch};
    recentNext_ = (recentNext_ + 1) % def_.recentSounds;
    recentCount_ = std::min(recentCount_ + 1, def_.recentSounds);
}

int Mixer::AttachSource(AudioSource* source) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kMaxSources; ++i) {
        Source& s = sources_[size_t(i)];
        if (s.used) continue;
        // Clears what the slot's previous user left, such as its main voice and paused flag.
        s = Source{};
        s.used = true;
        s.owner = source;
        SyncLocked(i);
        return i;
    }
    Log::WarningOnce("mixer-sources", "too many audio sources; extra sources stay silent");
    return -1;
}

void Mixer::DetachSource(int slot) {
    if (slot < 0 || slot >= kMaxSources) return;
    std::lock_guard lock(mutex_);
    // No fade here: the clips of a destroyed source may go with it, so once this
    // returns the audio thread must not touch them.
    for (Voice& v : voices_)
        if (v.active && v.slot == slot) v.active = false;
    // Also drops the owner pointer, so later syncs do not read the destroyed source.
    sources_[size_t(slot)] = Source{};
}

// Needs mutex_ held, as the name says.
void Mixer::SyncLocked(int slot) {
    Source& s = sources_[size_t(slot)];
    if (!s.owner) return;
    s.volume = Clamp01(s.owner->volume);
    // A negative pitch becomes 0, so positions never run backwards out of the clip.
    s.pitch = std::max(0.0f, s.owner->pitch);
    s.loop = s.owner->loop;
    s.music = s.owner->music;
}

void Mixer::SyncSource(int slot) {
    if (slot < 0 || slot >= kMaxSources) return;
    std::lock_guard lock(mutex_);
    SyncLocked(slot);
}

void Mixer::PlayMain(int slot, const AudioClip* clip, double startFrame) {
    if (slot < 0 || slot >= kMaxSources) return;
    std::lock_guard lock(mutex_);
    Source& s = sources_[size_t(slot)];
    SyncLocked(slot);
    if (s.mainVoice >= 0) {
        Voice& old = voices_[size_t(s.mainVoice)];
        // The index alone proves nothing: the voice may since have gone to another sound. Only a
        // matching serial shows that it is still this source's main one.
        if (old.active && old.kind == VoiceKind::Main && old.serial == s.mainSerial) FadeVoice(old);
    }
    s.mainVoice = -1;
    // Cleared after the fade above, which checks it to drop a held sound without letting it be
    // heard.
    s.paused = false;
    if (!s.music && clip) Remember(clip, s.pitch);
    // A null clip therefore just ends the previous main sound. An empty one has already been noted
    // as recent.
    if (!clip || clip->frames() == 0) return;
    const int index = AllocateVoice();
    Voice& v = voices_[size_t(index)];
    v = Voice{};
    v.active = true;
    v.kind = VoiceKind::Main;
    v.slot = slot;
    v.clip = clip;
    // Starting at the very end finishes a plain sound in the next buffer, while a looping one
    // wraps to the beginning.
    v.position = std::clamp(startFrame, 0.0, double(clip->frames()));
    v.serial = ++serial_;
    s.mainVoice = index;
    s.mainSerial = v.serial;
}

// Leaves mainVoice alone, so one-shots pile up beside the main sound and cannot be paused or
// sought one by one.
void Mixer::PlayOneShot(int slot, const AudioClip* clip, float volumeScale) {
    if (slot < 0 || slot >= kMaxSources || !clip) return;
    std::lock_guard lock(mutex_);
    Source& s = sources_[size_t(slot)];
    SyncLocked(slot);
    if (!s.music) Remember(clip, s.pitch);
    if (clip->frames() == 0) return;
    const int index = AllocateVoice();
    Voice& v = voices_[size_t(index)];
    v = Voice{};
    v.active = true;
    v.kind = VoiceKind::OneShot;
    v.slot = slot;
    v.clip = clip;
    // Negative scales become 0, but there is no upper limit; SoftClip tames the sum.
    v.scale = std::max(0.0f, volumeScale);
    v.serial = ++serial_;
}

void Mixer::StopSource(int slot) {
    if (slot < 0 || slot >= kMaxSources) return;
    std::lock_guard lock(mutex_);
    // Fades main sound and one-shots alike. The paused flag is cleared afterwards, since FadeVoice
    // depends on it.
    for (Voice& v : voices_)
        if (v.active && v.slot == slot) FadeVoice(v);
    Source& s = sources_[size_t(slot)];
    s.mainVoice = -1;
    s.paused = false;
}

// Holds the slot's one-shots together with its main sound; fades run on.
void Mixer::SetPaused(int slot, bool paused) {
    if (slot < 0 || slot >= kMaxSources) return;
    std::lock_guard lock(mutex_);
    sources_[size_t(slot)].paused = paused;
}

bool Mixer::IsMainPlaying(int slot) const {
    if (slot < 0 || slot >= kMaxSources) return false;
    std::lock_guard lock(mutex_);
    const Source& s = sources_[size_t(slot)];
    if (s.mainVoice < 0 || s.paused) return false;
    const Voice& v = voices_[size_t(s.mainVoice)];
    return v.active && v.kind == VoiceKind::Main && v.serial == s.mainSerial;
}

// Answers in clip frames, 0 when there is no main sound. A paused one still reports where it is
// held.
double Mixer::MainPosition(int slot) const {
    if (slot < 0 || slot >= kMaxSources) return 0;
    std::lock_guard lock(mutex_);
    const Source& s = sources_[size_t(slot)];
    if (s.mainVoice < 0) return 0;
    const Voice& v = voices_[size_t(s.mainVoice)];
    if (!v.active || v.kind != VoiceKind::Main || v.serial != s.mainSerial) return 0;
    return v.position;
}

void Mixer::SetMainPosition(int slot, double frame) {
    if (slot < 0 || slot >= kMaxSources) return;
    std::lock_guard lock(mutex_);
    const Source& s = sources_[size_t(slot)];
    if (s.mainVoice < 0) return;
    Voice& v = voices_[size_t(s.mainVoice)];
    // A finished sound cannot be sought; it has to be played again.
    if (!v.active || v.kind != VoiceKind::Main || v.serial != s.mainSerial) return;
    v.position = std::clamp(frame, 0.0, double(v.clip->frames()));
}

const AudioSource* Mixer::playingMusic() const {
    const AudioSource* best = nullptr;
    uint64_t bestSerial = 0;
    for (int i = 0; i < kMaxSources; ++i) {
        const Source& s = sources_[size_t(i)];
        // IsMainPlaying takes mutex_ itself, so this loop does not hold it.
        if (!s.used || !s.music || !IsMainPlaying(i)) continue;
        // When several tracks play, the one started last wins: serial 12 beats serial 7.
        if (!best || s.mainSerial > bestSerial) {
            best = s.owner;
            bestSerial = s.mainSerial;
        }
    }
    return best;
}

std::vector<std::string> Mixer::RecentSounds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(size_t(recentCount_));
    // Finds the oldest entry, so names come out oldest first. With room for 8, recentNext_ 2 and 5
    // entries, (2 - 5 + 8) % 8 is 5, and slots 5, 6, 7, 0, 1 follow. Adding the size avoids a
    // negative remainder.
    const int first = (recentNext_ - recentCount_ + def_.recentSounds) % def_.recentSounds;
    for (int k = 0; k < recentCount_; ++k) {
        const Recent& r = recent_[size_t((first + k) % def_.recentSounds)];
        std::string name = r.clip ? r.clip->name : std::string("?");
        if (r.pitch != 1.0f) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "@%.4g", double(r.pitch));
            name += buf;
        }
        names.push_back(std::move(name));
    }
    return names;
}

void Mixer::ClearRecentSounds() {
    std::lock_guard lock(mutex_);
    recentCount_ = 0;
    recentNext_ = 0;
}

// Each getter locks on its own, so the values may come from slightly different moments of the mix.
// "music" is null when no music plays.
void Mixer::Dump(nlohmann::json& out) const {
    out["audio"] = {{"device", deviceName_},
                    {"musicVolume", musicVolume()},
                    {"effectVolume", effectVolume()},
                    {"voices", activeVoices()}};
    if (const AudioSource* m = playingMusic()) {
        out["music"] = {{"name", m->clip ? m->clip->name : std::string()},
                        {"source", m->gameObject() ? m->gameObject()->name() : std::string()},
                        {"pitch", m->pitch},
                        {"volume", m->volume}};
    } else {
        out["music"] = nullptr;
    }
    out["lastSounds"] = RecentSounds();
}

}  // namespace ember
