#pragma once
// Makes the game's sounds at start-up from recipes, so no audio file ships with it.
// A sound is a few layers of oscillator + envelope + pitch motion + filters, with an
// optional echo; a song is a step sequencer whose tracks play instruments (layers
// again) through one-bar patterns, rendered into one seamlessly looping clip.
// The same recipe always gives the same samples. Clips are cached by name: asking
// again for a name already made returns the stored clip at no cost.
//
// Pattern steps, separated by spaces:
//   C4  D#3  Bb2   a note (A4 = 440 Hz), held for this step
//   C4+E4+G4       a chord
//   -              the previous note goes on for one more step
//   .              rest
//   x  X           a hit at the instrument's own frequency (X is accented)
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ember {

enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };

// Attack and the fall toward sustain in seconds; the decay and release times are
// the time to fall by 40 dB.
struct Envelope {
    float attack = 0.002f;
    float decay = 0.2f;
    float sustain = 0.0f;  // level 0..1 held until the note ends
    float release = 0.05f;
};

// One oscillator voice.
struct ToneDef {
    Wave wave = Wave::Sine;
    float frequency = 440;  // Hz; for noise, how often a new value is drawn (0 = every sample)
    float ratio = 1;        // in a song, the note's frequency times this
    float detuneCents = 0;
    float sweepTo = 1;    // the frequency glides (exponentially) to this multiple of itself ...
    float sweepTime = 0;  // ... over this many seconds (0 = over the held time)
    float vibratoHz = 0;
    float vibratoCents = 0;
    float duty = 0.5f;  // square waves
    float gain = 1;
    float start = 0;        // seconds after the sound's start (sounds; songs place notes by step)
    float duration = 0.1f;  // seconds held before the release (sounds, and hits in songs)
    Envelope envelope{};
    float lowPass = 0;    // one-pole cutoff in Hz, 0 = open
    float lowPassTo = 0;  // cutoff reached at the end of the held time, 0 = steady
    float highPass = 0;   // one-pole cutoff in Hz, 0 = off
    float pan = 0;        // -1 left .. 1 right, in songs
    uint32_t seed = 1;    // noise
};

struct EchoDef {
    float time = 0;      // seconds; 0 = no echo
    float feedback = 0;  // 0..0.95
    float mix = 0;       // level of the echoes
    float lowPass = 0;   // darkens each repeat, Hz (0 = open)
};

struct SoundDef {
    std::string name{};
    std::vector<ToneDef> layers{};
    EchoDef echo{};
    float peak = 0.6f;  // loudest sample after rendering; 0 leaves the level as made
    float tail = 0;     // seconds of silence kept after the last layer (echoes ring into it)
};

struct TrackDef {
    std::string name{};
    std::vector<ToneDef> instrument{};    // the layers of every note
    std::vector<std::string> patterns{};  // one bar each
    std::vector<int> order{};             // pattern of each bar; empty = the patterns in turn, repeated
    float gain = 1;
    float pan = 0;
    float gate = 0.9f;      // part of a note's steps held before its release
    int transpose = 0;      // semitones
    float velocity = 0.7f;  // level of an "x" hit relative to "X" (notes play at 1)
};

struct SongDef {
    std::string name{};
    float bpm = 120;
    int stepsPerBeat = 4;
    int stepsPerBar = 16;
    int bars = 4;
    std::vector<TrackDef> tracks{};
    EchoDef echo{};
    float peak = 0.5f;
    // When set, the loop is scaled to this RMS level (so tracks play equally loud),
    // unless that would push its peak above `peak`.
    float loudness = 0;
};

class Synth {
public:
    // Cached by def.name.
    const AudioClip* Make(const SoundDef& def);
    const AudioClip* MakeSong(const SongDef& def);
    const AudioClip* Find(std::string_view name) const;
    size_t clipCount() const { return cache_.size(); }

    // Uncached rendering.
    static AudioClip Render(const SoundDef& def);
    static AudioClip RenderSong(const SongDef& def);

    // "A4" = 440 Hz, "C#3", "Bb2"; 0 for a text that is not a note.
    static float NoteFrequency(std::string_view note);
    static float SongLength(const SongDef& def);  // seconds of one loop

private:
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache_;
};

}  // namespace ember
