#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"

namespace ember {
namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr double kTwoPi = 6.283185307179586;
constexpr int kSineBits = 12;
constexpr int kSineSize = 1 << kSineBits;

// A table with linear interpolation is several times cheaper than std::sin and far
// below audible error at this size.
const std::array<float, kSineSize + 1>& SineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[size_t(i)] = float(std::sin(kTwoPi * double(i) / kSineSize));
        return t;
    }();
    return table;
}

inline float SineAt(const std::array<float, kSineSize + 1>& table, float phase) {
    const float x = phase * float(kSineSize);
    const int i = int(x);
    const float t = x - float(i);
    const float a = table[size_t(i)];
    return a + (table[size_t(i) + 1] - a) * t;
}

// Band-limited step correction for saw and square edges.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x6D2B79F5u) {
        if (state == 0) state = 0x1234567u;
    }
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

float FallCoefficient(float seconds) {
    // Falls by 40 dB over `seconds`.
    if (seconds <= 0) return 0.0f;
    return float(std::exp(std::log(0.01) / (double(seconds) * kRate)));
}

float OnePoleCoefficient(float cutoff) {
    cutoff = std::min(cutoff, kRate * 0.45f);
    return float(1.0 - std::exp(-kTwoPi * double(cutoff) / kRate));
}

// The frames a tone lasts: held time, then its release down to about -60 dB.
int ToneFrames(const ToneDef& t, float held) {
    return int(std::ceil((held + 1.5f * t.envelope.release) * kRate)) + 1;
}

// Adds one tone into `out` (interleaved, `channels` wide) from frame `at`.
void RenderTone(const ToneDef& t, float frequency, float held, float level, float pan, uint32_t seed,
                std::vector<float>& out, int channels, int at) {
    const int totalFrames = int(out.size()) / channels;
    const int frames = std::min(ToneFrames(t, held), totalFrames - at);
    if (frames <= 0 || level == 0.0f) return;
    const auto& sine = SineTable();

    double f = double(frequency) * std::pow(2.0, double(t.detuneCents) / 1200.0);
    const float sweepSeconds = t.sweepTime > 0 ? t.sweepTime : std::max(held, 1.0f / kRate);
    const int sweepFrames = int(sweepSeconds * kRate);
    const double sweepStep = t.sweepTo != 1.0f && t.sweepTo > 0
                                 ? std::pow(double(t.sweepTo), 1.0 / std::max(1, sweepFrames))
                                 : 1.0;
    const float vibStep = t.vibratoHz / kRate;
    const float vibDepth = float(std::log(2.0) / 1200.0) * t.vibratoCents;

    const Envelope& e = t.envelope;
    const int attackFrames = std::max(1, int(e.attack * kRate));
    const int heldFrames = std::max(1, int(held * kRate));
    const float decayCoef = FallCoefficient(e.decay);
    const float releaseCoef = FallCoefficient(e.release);
    float decayLevel = 1.0f;  // fraction above sustain still left
    float env = 0.0f;

    const bool lowPass = t.lowPass > 0;
    const double lpFrom = t.lowPass;
    const double lpTo = t.lowPassTo > 0 ? t.lowPassTo : t.lowPass;
    float lpA = lowPass ? OnePoleCoefficient(t.lowPass) : 1.0f;
    const float hpA = t.highPass > 0 ? OnePoleCoefficient(t.highPass) : 0.0f;
    float lpState = 0, hpState = 0;

    Noise noise(seed);
    float held_value = noise.Next();
    float phase = 0, vibPhase = 0;
    const float gain = level * t.gain;
    float gl = gain, gr = gain;
    if (channels == 2) {
        const float p = std::clamp(pan, -1.0f, 1.0f);
        const double angle = (double(p) + 1.0) * kTwoPi / 8.0;
        gl = gain * float(std::cos(angle)) * 1.41421356f;
        gr = gain * float(std::sin(angle)) * 1.41421356f;
    }
    float* dst = out.data() + size_t(at) * size_t(channels);

    for (int n = 0; n < frames; ++n) {
        // Envelope.
        if (n < heldFrames) {
            if (n < attackFrames) {
                env = float(n + 1) / float(attackFrames);
                // A note cut inside its attack keeps the level it reached.
            } else {
                decayLevel *= decayCoef;
                env = e.sustain + (1.0f - e.sustain) * decayLevel;
            }
        } else {
            env *= releaseCoef;
        }

        // Pitch.
        float rate = float(f) / kRate;
        if (vibDepth != 0.0f) {
            rate *= 1.0f + vibDepth * SineAt(sine, vibPhase);
            vibPhase += vibStep;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        if (n < sweepFrames) f *= sweepStep;
        rate = std::min(rate, 0.49f);

        // Oscillator.
        float x;
        switch (t.wave) {
            case Wave::Sine: x = SineAt(sine, phase); break;
            case Wave::Square:
                x = (phase < t.duty ? 1.0f : -1.0f) + PolyBlep(phase, rate);
                {
                    float p2 = phase - t.duty;
                    if (p2 < 0) p2 += 1.0f;
                    x -= PolyBlep(p2, rate);
                }
                break;
            case Wave::Saw: x = 2.0f * phase - 1.0f - PolyBlep(phase, rate); break;
            case Wave::Triangle: x = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
            case Wave::Noise:
            default:
                if (t.frequency <= 0) held_value = noise.Next();
                x = held_value;
                break;
        }
        phase += rate;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            if (t.wave == Wave::Noise) held_value = noise.Next();
        }

        // Filters.
        if (lowPass) {
            if ((n & 15) == 0 && lpTo != lpFrom) {
                const double k = std::min(1.0, double(n) / double(heldFrames));
                lpA = OnePoleCoefficient(float(lpFrom * std::pow(lpTo / lpFrom, k)));
            }
            lpState += lpA * (x - lpState);
            x = lpState;
        }
        if (hpA > 0) {
            hpState += hpA * (x - hpState);
            x -= hpState;
        }

        const float y = x * env;
        if (channels == 2) {
            dst[2 * n] += y * gl;
            dst[2 * n + 1] += y * gr;
        } else {
            dst[n] += y * gl;
        }
    }
}

// Feedback delay over interleaved samples. With `circular`, the clip is treated as a
// loop: the line runs over it once to fill, and the second pass writes the output,
// so echoes from the end of the loop sound at its start.
void ApplyEcho(const EchoDef& echo, std::vector<float>& data, int channels, bool circular) {
    if (echo.time <= 0 || echo.mix <= 0) return;
    const int frames = int(data.size()) / channels;
    const int d = std::max(1, int(echo.time * kRate));
    const float fb = std::clamp(echo.feedback, 0.0f, 0.95f);
    const float lpA = echo.lowPass > 0 ? OnePoleCoefficient(echo.lowPass) : 1.0f;
    for (int c = 0; c < channels; ++c) {
        std::vector<float> line(size_t(d), 0.0f);
        float lp = 0;
        int w = 0;
        for (int pass = circular ? 0 : 1; pass < 2; ++pass) {
            for (int n = 0; n < frames; ++n) {
                float& s = data[size_t(n) * size_t(channels) + size_t(c)];
                const float delayed = line[size_t(w)];
                lp += lpA * (delayed - lp);
                line[size_t(w)] = s + fb * lp;
                if (pass == 1) s += echo.mix * lp;
                if (++w == d) w = 0;
            }
        }
    }
}

void Normalise(std::vector<float>& data, float peak) {
    if (peak <= 0) return;
    float m = 0;
    for (float v : data) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : data) v *= k;
}

std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

uint32_t MixSeed(uint32_t seed, uint32_t index) { return seed ^ (index * 0x9E3779B9u + 0x85EBCA6Bu); }

}  // namespace

float Synth::NoteFrequency(std::string_view note) {
    if (note.size() < 2) return 0;
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = char(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semi;
        ++i;
    } else if (note[i] == 'b') {
        --semi;
        ++i;
    }
    if (i >= note.size()) return 0;
    int octave = 0;
    for (; i < note.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
        octave = octave * 10 + (note[i] - '0');
    }
    const int midi = 12 * (octave + 1) + semi;
    return float(440.0 * std::pow(2.0, double(midi - 69) / 12.0));
}

float Synth::SongLength(const SongDef& def) {
    const float step = 60.0f / (def.bpm * float(std::max(1, def.stepsPerBeat)));
    return step * float(def.stepsPerBar * def.bars);
}

AudioClip Synth::Render(const SoundDef& def) {
    AudioClip clip;
    clip.name = def.name;
    clip.channels = 1;
    float end = 0;
    for (const ToneDef& t : def.layers) end = std::max(end, t.start + t.duration + 1.5f * t.envelope.release);
    end += std::max(0.0f, def.tail);
    clip.samples.assign(size_t(std::ceil(end * kRate)) + 1, 0.0f);
    uint32_t index = 0;
    for (const ToneDef& t : def.layers) {
        RenderTone(t, t.frequency * t.ratio, t.duration, 1.0f, 0.0f, MixSeed(t.seed, index++), clip.samples, 1,
                   int(t.start * kRate));
    }
    ApplyEcho(def.echo, clip.samples, 1, false);
    Normalise(clip.samples, def.peak);
    return clip;
}

AudioClip Synth::RenderSong(const SongDef& def) {
    AudioClip clip;
    clip.name = def.name;
    clip.channels = 2;
    const float stepSeconds = 60.0f / (def.bpm * float(std::max(1, def.stepsPerBeat)));
    const int totalSteps = def.stepsPerBar * def.bars;
    const int loopFrames = int(std::lround(SongLength(def) * kRate));
    // Notes ring past the loop's end into this tail, which is then folded back onto
    // the start so the loop has no seam.
    const int tailFrames = int(4.0f * kRate);
    std::vector<float> buffer(size_t(loopFrames + tailFrames) * 2, 0.0f);

    for (const TrackDef& track : def.tracks) {
        if (track.patterns.empty()) continue;
        std::vector<std::string_view> steps;
        steps.reserve(size_t(totalSteps));
        for (int bar = 0; bar < def.bars; ++bar) {
            int p = track.order.empty() ? bar % int(track.patterns.size())
                                        : track.order[size_t(bar) % track.order.size()];
            std::vector<std::string_view> tokens;
            if (p >= 0 && p < int(track.patterns.size())) tokens = Tokens(track.patterns[size_t(p)]);
            for (int s = 0; s < def.stepsPerBar; ++s) steps.push_back(s < int(tokens.size()) ? tokens[size_t(s)] : ".");
        }
        const double transpose = std::pow(2.0, double(track.transpose) / 12.0);
        uint32_t noteIndex = 0;
        for (int s = 0; s < totalSteps; ++s) {
            const std::string_view tok = steps[size_t(s)];
            if (tok == "." || tok == "-") continue;
            const int at = int(std::lround(double(s) * stepSeconds * kRate));
            if (tok == "x" || tok == "X") {
                const float level = track.gain * (tok == "X" ? 1.0f : track.velocity);
                for (const ToneDef& t : track.instrument)
                    RenderTone(t, t.frequency * t.ratio, t.duration, level, track.pan + t.pan,
                               MixSeed(t.seed, noteIndex++), buffer, 2, at);
                continue;
            }
            int length = 1;
            while (s + length < totalSteps && steps[size_t(s + length)] == "-") ++length;
            const float held = float(length) * stepSeconds * track.gate;
            size_t from = 0;
            while (from <= tok.size()) {
                size_t plus = tok.find('+', from);
                if (plus == std::string_view::npos) plus = tok.size();
                const std::string_view name = tok.substr(from, plus - from);
                const float f = NoteFrequency(name);
                if (f <= 0) {
                    Log::WarningOnce("synth-note-" + std::string(name),
                                     "song '" + def.name + "': '" + std::string(name) + "' is not a note");
                } else {
                    for (const ToneDef& t : track.instrument)
                        RenderTone(t, float(double(f) * transpose) * t.ratio, held, track.gain, track.pan + t.pan,
                                   MixSeed(t.seed, noteIndex++), buffer, 2, at);
                }
                from = plus + 1;
            }
        }
    }

    for (size_t i = 0; i < size_t(tailFrames) * 2 && i < size_t(loopFrames) * 2; ++i)
        buffer[i] += buffer[size_t(loopFrames) * 2 + i];
    buffer.resize(size_t(loopFrames) * 2);
    ApplyEcho(def.echo, buffer, 2, true);
    Normalise(buffer, def.peak);
    clip.samples = std::move(buffer);
    return clip;
}

const AudioClip* Synth::Make(const SoundDef& def) {
    if (const AudioClip* c = Find(def.name)) return c;
    auto clip = std::make_unique<AudioClip>(Render(def));
    const AudioClip* raw = clip.get();
    cache_.emplace(def.name, std::move(clip));
    return raw;
}

const AudioClip* Synth::MakeSong(const SongDef& def) {
    if (const AudioClip* c = Find(def.name)) return c;
    auto clip = std::make_unique<AudioClip>(RenderSong(def));
    const AudioClip* raw = clip.get();
    cache_.emplace(def.name, std::move(clip));
    return raw;
}

const AudioClip* Synth::Find(std::string_view name) const {
    auto it = cache_.find(name);
    return it == cache_.end() ? nullptr : it->second.get();
}

}  // namespace ember
