/*
 * Renders sounds and songs from their definitions into float sample clips and caches the clips by
 * name. Make and MakeSong look in the cache first, and on a miss run Render (mono) or RenderSong
 * (stereo). Both size a buffer, let RenderTone add each tone into it, then apply the echo and last
 * the level, so the level set takes in the echoes. RenderTone turns a tone's settings into
 * per-sample steps in a ToneState, which passes through the attack, decay and release stretches in
 * that order, each going on from the phases, filters and envelope the one before left.
 */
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
    // Built on the first call. The extra last entry lets SineAt read entry i + 1 when i is the
    // last index, 4095.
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
    // Only the sample just after an edge and the one just before it are corrected; elsewhere the
    // result is 0. For a saw at phase 0 this gives -1, so 2 * 0 - 1 + 1 = 0, and just before the
    // wrap it nears +1, so the output also nears 0: the jump passes through the middle. With dt =
    // 0 neither branch is taken, so nothing divides by zero.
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

// A xorshift generator: the same seed gives the same noise, so a definition renders alike each
// time.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x6D2B79F5u) {
        // Zero would stay zero through every shift and xor, leaving a constant output of -1.
        if (state == 0) state = 0x1234567u;
    }
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1: 0 gives -1, and
        // 8388608 gives 0.
        return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// Returns the factor to multiply by once per sample. A time of zero or less gives 0, so the level
// drops on the first sample of that stage.
float FallCoefficient(float seconds) {
    // Falls by 40 dB over `seconds`.
    if (seconds <= 0) return 0.0f;
    return float(std::exp(std::log(0.01) / (double(seconds) * kRate)));
}

float OnePoleCoefficient(float cutoff) {
    // The cap keeps the coefficient at about 0.94 or less, so the filter still smooths a little at
    // its highest cutoff.
    cutoff = std::min(cutoff, kRate * 0.45f);
    return float(1.0 - std::exp(-kTwoPi * double(cutoff) / kRate));
}

// The frames a tone lasts: held time, then its release down to about -50 dB.
constexpr float kReleaseSpan = 1.25f;
int ToneFrames(const ToneDef& t, float held) {
    return int(std::ceil((held + kReleaseSpan * t.envelope.release) * kRate)) + 1;
}

// The running state of one tone while it renders.
constexpr int kMaxChord = 8;

// The running state of one tone (or of the notes of one chord, which share their
// envelope and filters: those are linear, so filtering the sum costs one filter
// instead of one per note).
struct ToneState {
    int notes = 1;
    // Kept in double because a sweep multiplies it once per sample, and float rounding would build
    // up over thousands of steps.
    double rate[kMaxChord] = {};  // cycles per sample
    float phase[kMaxChord] = {};
    double sweepStep = 1;
    int sweepFrames = 0;
    float vibPhase = 0;
    float vibStep = 0;
    float vibDepth = 0;
    float duty = 0.5f;
    bool noiseEverySample = false;
    float heldValue = 0;  // noise is one voice even in a chord
    Noise noise{1};
    // Filters.
    bool lowPass = false;
    bool lowSweep = false;
    double cutoff = 0;
    double cutoffStep = 1;  // per 32 frames
    float lpA = 1;
    float lpState = 0;
    float hpA = 0;
    float hpState = 0;
    // Envelope.
    float env = 0;
    // Runs from 1 toward 0 during the decay and is then mapped onto the range from 1 down to the
    // sustain level.
    float decayLevel = 1;
    float decayCoef = 0;
    float releaseCoef = 0;
    float sustain = 0;
    int attackFrames = 1;
    // Output.
    float gl = 1, gr = 1;
};

enum class Stage { Attack, Decay, Release };

// One oscillator sample at `phase` (0..1) advancing by `rate` per sample.
template <Wave W>
inline float Oscillate(ToneState& s, const std::array<float, kSineSize + 1>& sine, float phase, float rate) {
    if constexpr (W == Wave::Sine) {
        return SineAt(sine, phase);
    } else if constexpr (W == Wave::Square) {
        // A square has two edges, the rise at phase 0 and the fall at the duty point. p2 is the
        // phase counted from the fall, wrapped into 0..1, so each edge gets its own correction,
        // with opposite signs.
        float p2 = phase - s.duty;
        if (p2 < 0) p2 += 1.0f;
        return (phase < s.duty ? 1.0f : -1.0f) + PolyBlep(phase, rate) - PolyBlep(p2, rate);
    } else if constexpr (W == Wave::Saw) {
        return 2.0f * phase - 1.0f - PolyBlep(phase, rate);
    } else if constexpr (W == Wave::Triangle) {
        // Starts at 1, reaches -1 at phase 0.5 and returns. It has no jumps, so it needs no edge
        // correction.
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    } else {
        if (s.noiseEverySample) s.heldValue = s.noise.Next();
        return s.heldValue;
    }
}

// One subtraction is enough to wrap because callers cap the rate at 0.49. Noise draws a new value
// at each wrap, so its frequency sets how often the held value changes.
template <Wave W>
inline void AdvancePhase(ToneState& s, float& phase, float rate) {
    phase += rate;
    if (phase >= 1.0f) {
        phase -= 1.0f;
        if constexpr (W == Wave::Noise) s.heldValue = s.noise.Next();
    }
}

// One stretch of a tone with a fixed envelope stage. The wave, the stage, vibrato,
// the channel count and single note or chord are template arguments, so the
// per-sample loop carries no switch, and a single note keeps its phase in a register.
template <Wave W, Stage S, bool Vibrato, int Channels, bool Single>
void RenderStretch(ToneState& state, int from, int to, float* dst) {
    // A local copy: the output pointer could alias the state's floats, which would
    // make the compiler reload every field after each store.
    ToneState s = state;
    const auto& sine = SineTable();
    // Only the single-note path works on these copies; they go back into the state after the loop,
    // or the next stage would restart at the old phase.
    double rate0 = s.rate[0];
    float phase0 = s.phase[0];
    for (int n = from; n < to; ++n) {
        if constexpr (S == Stage::Attack) {
            // Counting from n + 1 makes the first frame audible and the last reach full level:
            // four attack frames give 0.25, 0.5, 0.75 and 1. Dividing by the full attack length,
            // not by the end of this stretch, is what leaves a cut note at a partial level.
            s.env = float(n + 1) / float(s.attackFrames);
        } else if constexpr (S == Stage::Decay) {
            s.decayLevel *= s.decayCoef;
            // With a sustain of 0.5, a decay level of 1 gives 1 and a decay level of 0.01 gives
            // 0.505.
            s.env = s.sustain + (1.0f - s.sustain) * s.decayLevel;
        } else {
            // Scales whatever level the previous stage left, so a release never jumps, even after
            // a cut attack.
            s.env *= s.releaseCoef;
        }

        float vib = 1.0f;
        if constexpr (Vibrato) {
            vib += s.vibDepth * SineAt(sine, s.vibPhase);
            s.vibPhase += s.vibStep;
            if (s.vibPhase >= 1.0f) s.vibPhase -= 1.0f;
        }
        // n counts from the start of the tone, not of the stretch, so a sweep runs on across stage
        // changes. Once it ends, the rate stays where it arrived.
        const bool sweeping = n < s.sweepFrames;
        float x = 0;
        if constexpr (Single) {
            // The cap sits just under half a cycle per sample, the highest pitch the sample rate
            // can carry, and is applied after vibrato so the peaks of the wobble are held too.
            const float rate = std::min(float(rate0) * vib, 0.49f);
            if (sweeping) rate0 *= s.sweepStep;
            x = Oscillate<W>(s, sine, phase0, rate);
            AdvancePhase<W>(s, phase0, rate);
        } else {
            for (int k = 0; k < s.notes; ++k) {
                const float rate = std::min(float(s.rate[k]) * vib, 0.49f);
                if (sweeping) s.rate[k] *= s.sweepStep;
                x += Oscillate<W>(s, sine, s.phase[k], rate);
                AdvancePhase<W>(s, s.phase[k], rate);
            }
        }

        if (s.lowPass) {
            // The coefficient needs an exponential, so it is renewed only every 32 frames. Frame 0
            // counts, so the first step is taken at once, and the steps go on at the same pace
            // through the release.
            if (s.lowSweep && (n & 31) == 0) {
                s.cutoff *= s.cutoffStep;
                s.lpA = OnePoleCoefficient(float(s.cutoff));
            }
            s.lpState += s.lpA * (x - s.lpState);
            x = s.lpState;
        }
        // The high pass is the input minus its own low-passed copy; a coefficient of 0 means it is
        // off.
        if (s.hpA > 0) {
            s.hpState += s.hpA * (x - s.hpState);
            x -= s.hpState;
        }

        const float y = x * s.env;
        if constexpr (Channels == 2) {
            dst[2 * n] += y * s.gl;
            dst[2 * n + 1] += y * s.gr;
        } else {
            dst[n] += y * s.gl;
        }
    }
    if constexpr (Single) {
        s.rate[0] = rate0;
        s.phase[0] = phase0;
    }
    state = s;
}

template <Wave W, bool Vibrato, int Channels, bool Single>
void RenderStages(ToneState& s, int attackEnd, int heldEnd, int frames, float* dst) {
    // The buffer may end before the tone does. Clamping both ends to the frame count keeps the
    // three stretches joined without gap or overlap, and leaves the later ones empty when cut. It
    // relies on attackEnd not being above heldEnd, which RenderTone ensures.
    const int a = std::min(attackEnd, frames), h = std::min(heldEnd, frames);
    RenderStretch<W, Stage::Attack, Vibrato, Channels, Single>(s, 0, a, dst);
    RenderStretch<W, Stage::Decay, Vibrato, Channels, Single>(s, a, h, dst);
    RenderStretch<W, Stage::Release, Vibrato, Channels, Single>(s, h, frames, dst);
}

template <Wave W, bool Vibrato, int Channels>
void RenderNotes(ToneState& s, int attackEnd, int heldEnd, int frames, float* dst) {
    if (s.notes == 1)
        RenderStages<W, Vibrato, Channels, true>(s, attackEnd, heldEnd, frames, dst);
    else
        RenderStages<W, Vibrato, Channels, false>(s, attackEnd, heldEnd, frames, dst);
}

// Picks the template version once per tone from the run-time values. Any channel count other than
// 2 takes the mono path.
template <Wave W>
void RenderWave(ToneState& s, bool vibrato, int channels, int attackEnd, int heldEnd, int frames,
                float* dst) {
    if (channels == 2) {
        if (vibrato)
            RenderNotes<W, true, 2>(s, attackEnd, heldEnd, frames, dst);
        else
            RenderNotes<W, false, 2>(s, attackEnd, heldEnd, frames, dst);
    } else {
        if (vibrato)
            RenderNotes<W, true, 1>(s, attackEnd, heldEnd, frames, dst);
        else
            RenderNotes<W, false, 1>(s, attackEnd, heldEnd, frames, dst);
    }
}

// Adds one tone (or a chord of `count` notes) into `out` (interleaved, `channels`
// wide) from frame `at`.
void RenderTone(const ToneDef& t, const float* frequencies, int count, float held, float level, float pan,
                uint32_t seed, std::vector<float>& out, int channels, int at) {
    const int totalFrames = int(out.size()) / channels;
    // A tone that runs past the buffer is cut at its end, and one starting beyond it adds nothing.
    // `at` must be zero or more.
    const int frames = std::min(ToneFrames(t, held), totalFrames - at);
    if (frames <= 0 || level == 0.0f) return;

    ToneState s;
    s.notes = std::clamp(count, 1, kMaxChord);
    // Converts Hz to cycles per sample with the detune included, 1200 cents to the octave. At a
    // 48000 Hz rate, 480 Hz without detune becomes 0.01.
    const double detune = std::pow(2.0, double(t.detuneCents) / 1200.0) / double(kRate);
    for (int k = 0; k < s.notes; ++k) s.rate[k] = double(frequencies[k]) * detune;
    // Without a sweep time of its own the sweep spans the held time, and at least one frame.
    const float sweepSeconds = t.sweepTime > 0 ? t.sweepTime : std::max(held, 1.0f / kRate);
    s.sweepFrames = int(sweepSeconds * kRate);
    // sweepTo is a ratio of the starting pitch, reached by equal factors: 2 over 4800 frames
    // multiplies by the 4800th root of 2 each sample and ends an octave up. A ratio of 1, or one
    // not above 0, means no sweep.
    if (t.sweepTo != 1.0f && t.sweepTo > 0)
        s.sweepStep = std::pow(double(t.sweepTo), 1.0 / double(std::max(1, s.sweepFrames)));
    else
        s.sweepFrames = 0;
    s.vibStep = t.vibratoHz / kRate;
    // The linear form of a small pitch change: 50 cents gives about 0.0289, against 0.0293 for the
    // exact power of two.
    s.vibDepth = float(std::log(2.0) / 1200.0) * t.vibratoCents;
    s.duty = t.duty;
    // At frequency 0 the phase never wraps and the held noise would never change, so it is drawn
    // every sample instead. The test uses the definition's own frequency, not the note being
    // played.
    s.noiseEverySample = t.frequency <= 0;
    s.noise = Noise(seed);
    // Drawn ahead so that held noise has a value before its first wrap.
    s.heldValue = s.noise.Next();

    const Envelope& e = t.envelope;
    // At least one frame each for attack and hold: the attack ramp and the filter sweep divide by
    // these, and the release needs a level above 0 to fall from.
    s.attackFrames = std::max(1, int(e.attack * kRate));
    const int heldFrames = std::max(1, int(held * kRate));
    s.decayCoef = FallCoefficient(e.decay);
    s.releaseCoef = FallCoefficient(e.release);
    s.sustain = e.sustain;

    s.lowPass = t.lowPass > 0;
    if (s.lowPass) {
        s.cutoff = t.lowPass;
        s.lpA = OnePoleCoefficient(t.lowPass);
        if (t.lowPassTo > 0 && t.lowPassTo != t.lowPass) {
            s.lowSweep = true;
            // The factor for each 32-frame step that reaches the target at the end of the held
            // time. From 8000 to 2000 over 3200 frames there are 100 steps of about 0.986.
            s.cutoffStep = std::pow(double(t.lowPassTo) / double(t.lowPass), 32.0 / double(heldFrames));
        }
    }
    s.hpA = t.highPass > 0 ? OnePoleCoefficient(t.highPass) : 0.0f;

    const float gain = level * t.gain;
    s.gl = s.gr = gain;
    if (channels == 2) {
        // Track and tone pans are added by the caller and can pass the ends, hence the clamp. The
        // cosine and sine keep the total power constant, and the factor of root 2 makes the centre
        // exactly `gain` on both sides; full left gives 1.414 times the gain on the left and none
        // on the right.
        const float p = std::clamp(pan, -1.0f, 1.0f);
        const double angle = (double(p) + 1.0) * kTwoPi / 8.0;
        s.gl = gain * float(std::cos(angle)) * 1.41421356f;
        s.gr = gain * float(std::sin(angle)) * 1.41421356f;
    }
    float* dst = out.data() + size_t(at) * size_t(channels);
    // A note cut inside its attack keeps the level it reached, then releases.
    const int attackEnd = std::min(s.attackFrames, heldFrames);
    const bool vibrato = s.vibDepth != 0.0f;
    switch (t.wave) {
        case Wave::Sine:
            RenderWave<Wave::Sine>(s, vibrato, channels, attackEnd, heldFrames, frames, dst);
            break;
        case Wave::Square:
            RenderWave<Wave::Square>(s, vibrato, channels, attackEnd, heldFrames, frames, dst);
            break;
        case Wave::Saw:
            RenderWave<Wave::Saw>(s, vibrato, channels, attackEnd, heldFrames, frames, dst);
            break;
        case Wave::Triangle:
            RenderWave<Wave::Triangle>(s, vibrato, channels, attackEnd, heldFrames, frames, dst);
            break;
        case Wave::Noise:
            RenderWave<Wave::Noise>(s, vibrato, channels, attackEnd, heldFrames, frames, dst);
            break;
    }
}

// Feedback delay over interleaved samples. With `circular`, the clip is treated as a
// loop: the line first runs over the loop's end to fill, then the pass that writes
// the output starts at the beginning, so echoes of the end sound at the start.
void ApplyEcho(const EchoDef& echo, std::vector<float>& data, int channels, bool circular) {
    if (echo.time <= 0 || echo.mix <= 0) return;
    const int frames = int(data.size()) / channels;
    const int d = std::max(1, int(echo.time * kRate));
    // Kept below 1 so the repeats always die away; the warm-up length below also depends on that.
    const float fb = std::clamp(echo.feedback, 0.0f, 0.95f);
    const float lpA = echo.lowPass > 0 ? OnePoleCoefficient(echo.lowPass) : 1.0f;
    // Enough repeats to fall below -80 dB are all the warm-up a loop needs.
    int warm = 0;
    if (circular) {
        // With feedback 0.5, log(0.0001) / log(0.5) is 13.3, rounded up to 14 repeats, so the
        // warm-up is 15 delays long, or one whole loop if that is shorter.
        const double repeats = fb > 0 ? std::ceil(std::log(1e-4) / std::log(double(fb))) : 1.0;
        warm = int(std::min(double(frames), (repeats + 1) * d));
    }
    // A ring of d frames: the slot at w holds what was stored d frames ago, and is read before it
    // is overwritten.
    std::vector<float> line(size_t(d) * size_t(channels), 0.0f);
    float* out = data.data();
    float* ln = line.data();
    if (channels == 2) {
        // Both channels in one loop: two independent filter chains run side by side.
        float lpL = 0, lpR = 0;
        int w = 0;
        auto run = [&](int from, int to, bool write) {
            for (int n = from; n < to; ++n) {
                float* sp = out + 2 * size_t(n);
                float* lp = ln + 2 * size_t(w);
                lpL += lpA * (lp[0] - lpL);
                lpR += lpA * (lp[1] - lpR);
                // The dry sample must be stored before the echo is added to it below, or the mix
                // would feed back as well. The low pass sits inside the loop, so each repeat is
                // duller than the last.
                lp[0] = sp[0] + fb * lpL;
                lp[1] = sp[1] + fb * lpR;
                if (write) {
                    sp[0] += echo.mix * lpL;
                    sp[1] += echo.mix * lpR;
                }
                if (++w == d) w = 0;
            }
        };
        // This pass only fills the line and leaves the samples dry, since the next pass reads them
        // again. The ring position and filter state carry over, so the end of the loop leads
        // straight into frame 0.
        if (warm > 0) run(frames - warm, frames, false);
        run(0, frames, true);
        return;
    }
    float lpM = 0;
    int w = 0;
    auto run = [&](int from, int to, bool write) {
        for (int n = from; n < to; ++n) {
            lpM += lpA * (ln[w] - lpM);
            ln[w] = out[n] + fb * lpM;
            if (write) out[n] += echo.mix * lpM;
            if (++w == d) w = 0;
        }
    };
    if (warm > 0) run(frames - warm, frames, false);
    run(0, frames, true);
}

void Normalise(std::vector<float>& data, float peak, float loudness = 0) {
    if (peak <= 0) return;
    // Four running sums and maxima: independent chains the processor can overlap.
    float m[4] = {0, 0, 0, 0};
    double sum[4] = {0, 0, 0, 0};
    const size_t n = data.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int k = 0; k < 4; ++k) {
            const float v = data[i + size_t(k)];
            m[k] = std::max(m[k], std::fabs(v));
            sum[k] += double(v) * double(v);
        }
    }
    for (; i < n; ++i) {
        m[0] = std::max(m[0], std::fabs(data[i]));
        sum[0] += double(data[i]) * double(data[i]);
    }
    const float peakNow = std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
    // Silence has no level to scale from, and returning here also keeps the rms below from being
    // zero.
    if (peakNow <= 0) return;
    float k = peak / peakNow;
    if (loudness > 0) {
        const float rms = float(std::sqrt((sum[0] + sum[1] + sum[2] + sum[3]) / double(n)));
        k = std::min(k, loudness / rms);
    }
    for (float& v : data) v *= k;
}

// The tokens are views into `text`, which must outlive them. Runs of spaces count as one gap, so
// they never yield empty tokens.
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

uint32_t MixSeed(uint32_t seed, uint32_t index) {
    // The factor is odd, so for one seed different indexes give different results, and layers or
    // notes sharing a seed do not repeat the same noise.
    return seed ^ (index * 0x9E3779B9u + 0x85EBCA6Bu);
}

}  // namespace

// Reads a letter, an optional # or b, and octave digits, and returns 0 for anything else, which
// RenderSong treats as not a note. The letter may be in either case but the flat sign must be
// lower case: "bb3" is B flat 3.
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
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference. A flat may cross the octave:
    // Cb4 gives 59, the same as B3.
    const int midi = 12 * (octave + 1) + semi;
    return float(440.0 * std::pow(2.0, double(midi - 69) / 12.0));
}

float Synth::SongLength(const SongDef& def) {
    // At 120 bpm with 4 steps per beat a step lasts 0.125 s, so 8 bars of 16 steps last 16 s. The
    // tempo must be above zero.
    const float step = 60.0f / (def.bpm * float(std::max(1, def.stepsPerBeat)));
    return step * float(def.stepsPerBar * def.bars);
}

AudioClip Synth::Render(const SoundDef& def) {
    AudioClip clip;
    clip.name = def.name;
    clip.channels = 1;
    float end = 0;
    for (const ToneDef& t : def.layers)
        end = std::max(end, t.start + t.duration + kReleaseSpan * t.envelope.release);
    // Echoes sound only as far as the buffer reaches, so the tail is the room they get after the
    // last release.
    end += std::max(0.0f, def.tail);
    clip.samples.assign(size_t(std::ceil(end * kRate)) + 1, 0.0f);
    uint32_t index = 0;
    for (const ToneDef& t : def.layers) {
        const float f = t.frequency * t.ratio;
        RenderTone(t, &f, 1, t.duration, 1.0f, 0.0f, MixSeed(t.seed, index++), clip.samples, 1,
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
            // Without an order list the patterns play in turn and repeat; with one, the list
            // itself repeats. An index outside the patterns gives a bar of rests.
            int p = track.order.empty() ? bar % int(track.patterns.size())
                                        : track.order[size_t(bar) % track.order.size()];
            std::vector<std::string_view> tokens;
            if (p >= 0 && p < int(track.patterns.size())) tokens = Tokens(track.patterns[size_t(p)]);
            if (int(tokens.size()) != def.stepsPerBar && !tokens.empty())
                Log::WarningOnce("synth-bar-" + def.name + "-" + track.name + "-" + std::to_string(p),
                                 "song '" + def.name + "', track '" + track.name + "': pattern " +
                                     std::to_string(p) + " has " + std::to_string(tokens.size()) +
                                     " steps, not " + std::to_string(def.stepsPerBar));
            // Short bars are filled with rests and extra tokens dropped, so every bar adds exactly
            // stepsPerBar entries and later bars stay in time.
            for (int s = 0; s < def.stepsPerBar; ++s)
                steps.push_back(s < int(tokens.size()) ? tokens[size_t(s)] : ".");
        }
        const double transpose = std::pow(2.0, double(track.transpose) / 12.0);
        uint32_t noteIndex = 0;
        for (int s = 0; s < totalSteps; ++s) {
            const std::string_view tok = steps[size_t(s)];
            // A "-" is taken up by the note before it in the length count below, so one that
            // follows a rest is silent.
            if (tok == "." || tok == "-") continue;
            // Computed from the step number rather than by adding up rounded steps, so rounding
            // errors do not pile up along the song.
            const int at = int(std::lround(double(s) * stepSeconds * kRate));
            // A hit plays the instrument at its own frequencies and durations, so holds after it
            // have no effect. "X" has the full track gain and "x" is scaled by the velocity.
            if (tok == "x" || tok == "X") {
                const float level = track.gain * (tok == "X" ? 1.0f : track.velocity);
                for (const ToneDef& t : track.instrument) {
                    const float f = t.frequency * t.ratio;
                    RenderTone(t, &f, 1, t.duration, level, track.pan + t.pan, MixSeed(t.seed, noteIndex++),
                               buffer, 2, at);
                }
                continue;
            }
            // The steps of all bars are in one list, so a hold can cross a bar line, but it stops
            // at the song's end. "C4 - -" has length 3; with 0.125 s steps and a gate of 0.8 it is
            // held for 0.3 s.
            int length = 1;
            while (s + length < totalSteps && steps[size_t(s + length)] == "-") ++length;
            const float held = float(length) * stepSeconds * track.gate;
            float chord[kMaxChord];
            int notes = 0;
            size_t from = 0;
            // Splits a chord such as "C4+E4+G4". A name that is not a note is logged and skipped
            // while the others still play; notes beyond kMaxChord are dropped. The <= lets the
            // pass after a trailing "+" see an empty name, which is logged too.
            while (from <= tok.size()) {
                size_t plus = tok.find('+', from);
                if (plus == std::string_view::npos) plus = tok.size();
                const std::string_view name = tok.substr(from, plus - from);
                const float f = NoteFrequency(name);
                if (f <= 0) {
                    Log::WarningOnce("synth-note-" + std::string(name),
                                     "song '" + def.name + "': '" + std::string(name) + "' is not a note");
                } else if (notes < kMaxChord) {
                    chord[notes++] = float(double(f) * transpose);
                }
                from = plus + 1;
            }
            if (notes == 0) continue;
            for (const ToneDef& t : track.instrument) {
                float freqs[kMaxChord];
                for (int k = 0; k < notes; ++k) freqs[k] = chord[k] * t.ratio;
                RenderTone(t, freqs, notes, held, track.gain, track.pan + t.pan, MixSeed(t.seed, noteIndex++),
                           buffer, 2, at);
            }
        }
    }

    // A note ringing 0.6 s past the end is added to the first 0.6 s. The second bound keeps the
    // writes inside the loop when the loop is shorter than the tail.
    for (size_t i = 0; i < size_t(tailFrames) * 2 && i < size_t(loopFrames) * 2; ++i)
        buffer[i] += buffer[size_t(loopFrames) * 2 + i];
    buffer.resize(size_t(loopFrames) * 2);
    // Comes after the fold, so the echo also hears the folded tails, and runs on exactly one loop
    // length, which the circular mode needs.
    ApplyEcho(def.echo, buffer, 2, true);
    Normalise(buffer, def.peak, def.loudness);
    clip.samples = std::move(buffer);
    return clip;
}

const AudioClip* Synth::Make(const SoundDef& def) {
    // The name alone is the key: a different definition under a name already used returns the
    // first clip.
    if (const AudioClip* c = Find(def.name)) return c;
    auto clip = std::make_unique<AudioClip>(Render(def));
    // Taken before the move empties `clip`. The clip itself is on the heap and stays in place as
    // the cache grows, so the pointer remains valid while its entry exists.
    const AudioClip* raw = clip.get();
    cache_.emplace(def.name, std::move(clip));
    return raw;
}

// Songs share the cache with sounds, so a song and a sound must not have the same name.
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
