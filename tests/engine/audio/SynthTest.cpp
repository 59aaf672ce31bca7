/*
 * Renders small sound and song recipes with Synth and judges the samples by measuring them, not by
 * comparing with stored audio. Sign changes give the pitch, summed squares tell sound from
 * silence, and peaks give envelope and gain levels. Single sounds go through Synth::Render;
 * patterns go through Synth::RenderSong, where step timing, held notes, chords and the loop seam
 * are checked. The fixed frame windows are written for 48000 frames a second and would cover other
 * times at another rate. The last test covers the clips a Synth object keeps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

using namespace ember;

namespace {

constexpr float kRate = float(AudioClip::kSampleRate);

// Sign changes of one channel between two frames.
int Crossings(const AudioClip& c, int from, int to, int channel = 0) {
    int n = 0;
    // Zero counts as positive, so 0.2, 0, -0.1 is one change, not two, and silence gives none.
    // Frame from is read as the first left neighbour; frame to is left out.
    for (int i = from + 1; i < to; ++i) n += (c.At(i - 1, channel) < 0) != (c.At(i, channel) < 0) ? 1 : 0;
    return n;
}

float Energy(const AudioClip& c, int from, int to) {
    // The sum is not divided by the number of frames, so a threshold only makes sense for the
    // window length it is used with.
    double e = 0;
    for (int i = from; i < to; ++i) e += double(c.At(i, 0)) * c.At(i, 0);
    return float(e);
}

// With a sustain level of 1 the tone stays flat between its 1 ms attack and 10 ms release, which
// leaves a steady part to measure. The name is fixed, and the clip lookup test relies on it.
SoundDef Tone(Wave wave, float hz, float seconds) {
    return {"tone",
            {{.wave = wave, .frequency = hz, .duration = seconds, .envelope = {0.001f, 1, 1, 0.01f}}}};
}

struct NoteCase {
    const char* text;
    float hz;
};
class NoteNames : public ::testing::TestWithParam<NoteCase> {};
TEST_P(NoteNames, MapToEqualTemperament) {
    EXPECT_NEAR(Synth::NoteFrequency(GetParam().text), GetParam().hz, 0.01f) << GetParam().text;
}
// The spellings cover enharmonic pairs, a sharp that crosses into the next octave (B#3 is C4) and
// a two-digit octave. C#4 lies 8 semitones below A4: 440 * 2^(-8/12) = 277.18. An unknown letter,
// a lacking octave, trailing characters and empty text must all give 0.
INSTANTIATE_TEST_SUITE_P(Notes, NoteNames,
                         ::testing::Values(NoteCase{"A4", 440.0f}, NoteCase{"A3", 220.0f},
                                           NoteCase{"C4", 261.63f}, NoteCase{"C#4", 277.18f},
                                           NoteCase{"Db4", 277.18f}, NoteCase{"Bb1", 58.27f},
                                           NoteCase{"B#3", 261.63f}, NoteCase{"E10", 21096.16f},
                                           NoteCase{"H4", 0}, NoteCase{"C", 0}, NoteCase{"C#", 0},
                                           NoteCase{"A4x", 0}, NoteCase{"", 0}));

class Waves : public ::testing::TestWithParam<Wave> {};
TEST_P(Waves, OscillatorRunsAtItsFrequency) {
    const AudioClip c = Synth::Render(Tone(GetParam(), 440, 0.6f));
    // 0.5 s in the steady part: two sign changes per cycle.
    EXPECT_NEAR(Crossings(c, 2400, 2400 + 24000), 440, 4);
    // The release comes after the held 0.6 s, so the clip is longer than the layer's duration.
    EXPECT_NEAR(c.length(), 0.6f + 0.0125f, 0.002f);
}
INSTANTIATE_TEST_SUITE_P(AllPitched, Waves,
                         ::testing::Values(Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle));

TEST(Synth, SweepGlidesExponentiallyToItsTarget) {
    SoundDef d = Tone(Wave::Sine, 200, 1.0f);
    // The value is a ratio, not a frequency: the pitch follows 200 * 4^t. Half-way that is 400 Hz,
    // or 80 changes in 0.1 s; a linear glide would be at 500 Hz there and give 100, far outside
    // the tolerance.
    d.layers[0].sweepTo = 4;  // 200 Hz -> 800 Hz over the held second
    const AudioClip c = Synth::Render(d);
    EXPECT_NEAR(Crossings(c, 0, 4800), 2 * 200 * 0.1f * 1.07f, 4);        // mean of the first 0.1 s
    EXPECT_NEAR(Crossings(c, 21600, 26400), 2 * 400 * 0.1f, 4);           // middle: the geometric mean
    EXPECT_NEAR(Crossings(c, 43200, 48000), 2 * 800 * 0.1f * 0.935f, 4);  // just before the end
}

TEST(Synth, EnvelopeShapesAttackSustainAndRelease) {
    SoundDef d{
        "env",
        {{.wave = Wave::Square, .frequency = 100, .duration = 0.5f, .envelope = {0.1f, 0.05f, 0.5f, 0.2f}}},
        {},
        0};
    const AudioClip c = Synth::Render(d);
    auto peakAround = [&](float t) {
        float m = 0;
        // 480 frames are 10 ms, one whole cycle at 100 Hz, so the window takes in both halves of
        // the square wave.
        for (int i = int(t * kRate) - 240; i < int(t * kRate) + 240; ++i)
            m = std::max(m, std::fabs(c.At(i, 0)));
        return m;
    };
    // The window reaches 5 ms past the mid-point, where a linear attack is already at 0.55; the
    // wider tolerance allows for that.
    EXPECT_NEAR(peakAround(0.05f), 0.5f, 0.06f);        // half-way up the attack
    EXPECT_NEAR(peakAround(0.3f), 0.5f, 0.02f);         // sustain level
    EXPECT_NEAR(peakAround(0.6f), 0.5f * 0.1f, 0.02f);  // half the release: -20 dB
    // Another 0.1 s at the same rate of fall takes 0.05 down to 0.005, below this limit.
    EXPECT_LT(std::fabs(c.samples.back()), 0.01f);
}

TEST(Synth, PeakIsNormalised) {
    SoundDef d = Tone(Wave::Saw, 300, 0.2f);
    d.peak = 0.37f;
    const AudioClip c = Synth::Render(d);
    float m = 0;
    for (float v : c.samples) m = std::max(m, std::fabs(v));
    EXPECT_NEAR(m, 0.37f, 1e-5f);
}

SongDef TestSong() {
    SongDef s;
    s.name = "song";
    s.bpm = 120;
    s.bars = 2;
    TrackDef lead;
    lead.instrument = {{.wave = Wave::Saw, .envelope = {0.01f, 0.3f, 0.5f, 0.2f}, .lowPass = 2000}};
    // A chord joined with + takes up one step, so this pattern has 16 steps like the drum pattern.
    lead.patterns = {"A4 - C5 . E5 - - - C5+E5+A5 - . . x . . G4"};
    TrackDef drums;
    drums.instrument = {{.wave = Wave::Noise,
                         .frequency = 0,
                         .duration = 0.02f,
                         .envelope = {0.001f, 0.1f, 0, 0.05f},
                         .highPass = 3000,
                         .seed = 7}};
    drums.patterns = {"x . X . x . X . x . X . x . X ."};
    s.tracks = {lead, drums};
    s.echo = {0.375f, 0.4f, 0.3f, 3000};
    return s;
}

TEST(Synth, SameRecipeGivesIdenticalSamples) {
    const SongDef song = TestSong();
    EXPECT_EQ(Synth::RenderSong(song).samples, Synth::RenderSong(song).samples);
    SoundDef noisy{"noisy",
                   {{.wave = Wave::Noise,
                     .frequency = 3000,
                     .sweepTo = 0.1f,
                     .duration = 0.3f,
                     .lowPass = 4000,
                     .lowPassTo = 300,
                     .seed = 3}}};
    const AudioClip a = Synth::Render(noisy);
    EXPECT_EQ(a.samples, Synth::Render(noisy).samples);
    // Only the seed changes, so a difference must come from the noise itself. Without this check,
    // noise that ignored its seed would pass the equality above.
    noisy.layers[0].seed = 4;
    EXPECT_NE(a.samples, Synth::Render(noisy).samples);
}

TEST(Synth, SongIsOneLoopLongAndStereo) {
    const SongDef song = TestSong();
    const AudioClip c = Synth::RenderSong(song);
    EXPECT_EQ(c.channels, 2);
    EXPECT_FLOAT_EQ(Synth::SongLength(song), 4.0f);  // 2 bars of 16 sixteenths at 120 bpm
    // The count is exact: releases and echo add no length to a song, whereas a single sound grows
    // by its release.
    EXPECT_EQ(c.frames(), 4 * AudioClip::kSampleRate);
}

TEST(Synth, NoteRingingPastTheLoopEndSoundsAtItsStart) {
    SongDef s;
    s.name = "seam";
    s.bars = 1;
    TrackDef t;
    t.instrument = {{.wave = Wave::Sine, .envelope = {0.001f, 1, 1, 0.5f}}};
    t.patterns = {". . . . . . . . . . . . . . . A4"};  // the last step; its release crosses the end
    s.tracks = {t};
    const AudioClip c = Synth::RenderSong(s);
    // Nothing starts before step 15, yet the first steps hear the release.
    EXPECT_GT(Energy(c, 0, 2400), 1.0f);
    // The wrapped tail must keep its pitch as well: 440 Hz changes sign 88 times in 0.1 s.
    EXPECT_NEAR(Crossings(c, 0, 4800), 2 * 440 * 0.1f, 4);
}

TEST(Synth, HeldStepsLengthenANote) {
    auto song = [](const char* pattern) {
        SongDef s;
        s.name = "hold";
        s.bars = 1;
        TrackDef t;
        t.instrument = {{.wave = Wave::Sine, .envelope = {0.001f, 5, 1, 0.02f}}};
        t.patterns = {pattern};
        t.gate = 1;
        s.tracks = {t};
        s.peak = 0;
        return Synth::RenderSong(s);
    };
    const AudioClip one = song("A4 . . . . . . . . . . . . . . .");
    const AudioClip four = song("A4 - - - . . . . . . . . . . . .");
    // The songs leave bpm at its default, and the test counts on 0.125 s a step, 6000 frames. The
    // single note is through its 20 ms release before step 2. The held one lasts to the end of
    // step 3, so step 2 sounds and step 5 is silent.
    const int step = int(0.125f * kRate);
    EXPECT_LT(Energy(one, 2 * step, 3 * step), 1e-3f);
    EXPECT_GT(Energy(four, 2 * step, 3 * step), 100.0f);
    EXPECT_LT(Energy(four, 5 * step, 6 * step), 1e-3f);
}

TEST(Synth, ChordSoundsAsItsNotesTogether) {
    auto song = [](std::vector<std::string> patterns) {
        SongDef s;
        s.name = "chord";
        s.bars = 1;
        for (auto& p : patterns) {
            TrackDef t;
            t.instrument = {{.wave = Wave::Saw,
                             .detuneCents = 5,
                             .vibratoHz = 4,
                             .vibratoCents = 10,
                             .envelope = {0.05f, 0.4f, 0.6f, 0.3f},
                             .lowPass = 3000,
                             .lowPassTo = 800,
                             .highPass = 100}};
            t.patterns = {p};
            s.tracks.push_back(t);
        }
        s.peak = 0;
        return Synth::RenderSong(s);
    };
    const AudioClip chord = song({"C4+E4+G4 - - - . . . . . . . . . . . ."});
    const AudioClip apart = song({"C4 - - - . . . . . . . . . . . .", "E4 - - - . . . . . . . . . . . .",
                                  "G4 - - - . . . . . . . . . . . ."});
    // The loop below indexes both clips by one counter, so unequal sizes must end the test here.
    ASSERT_EQ(chord.samples.size(), apart.samples.size());
    float worst = 0;
    for (size_t i = 0; i < chord.samples.size(); ++i)
        worst = std::max(worst, std::fabs(chord.samples[i] - apart.samples[i]));
    // Detune, vibrato and the moving filter must act on each chord note as they do on a note in
    // its own track. The small margin leaves room for rounding when the notes are summed in
    // another order.
    EXPECT_LT(worst, 1e-4f);
}

TEST(Synth, PatternOfTheWrongLengthAndUnknownNotesAreReported) {
    SongDef s;
    s.name = "typo";
    s.bars = 1;
    TrackDef t;
    t.name = "lead";
    t.instrument = {{.wave = Wave::Sine}};
    t.patterns = {"A4 . . . . . . . . . . . . . . . ."};  // 17 steps
    s.tracks = {t};
    Log::ResetOnceKeys();
    Log::StartCapture();
    Synth::RenderSong(s);
    // This pattern has the right 16 steps, so the bad note is its only fault and the two renders
    // log one line each.
    s.tracks[0].patterns = {"A4 . . . Q7 . . . . . . . . . . ."};
    Synth::RenderSong(s);
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("17 steps"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("'Q7' is not a note"), std::string::npos) << lines[1];
}

TEST(Synth, ClipsAreMadeOnceAndFoundByName) {
    Synth synth;
    const SoundDef d = Tone(Wave::Sine, 440, 0.1f);
    const AudioClip* first = synth.Make(d);
    // The second recipe differs in pitch but keeps the name, so Make hands back the first clip and
    // ignores the change. A changed sound needs a new name to be heard.
    SoundDef changed = d;
    changed.layers[0].frequency = 880;
    EXPECT_EQ(synth.Make(changed), first);  // the name is the key
    EXPECT_EQ(synth.Find("tone"), first);
    EXPECT_EQ(synth.Find("other"), nullptr);
    EXPECT_EQ(synth.clipCount(), 1u);
    EXPECT_EQ(first->name, "tone");
}

}  // namespace
