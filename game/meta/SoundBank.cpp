/*
 * Describes the game's effects and music loops as data, layers of synthesised waves and patterns
 * of note names, and turns them into clips kept by name. Build goes through the two recipe lists,
 * has the Synth render each entry and files the result in clips_, where Get looks it up; a sound
 * can be found only once Build has run. The recipe lists are made once, on first use. The songs
 * share small instrument builders, and Track joins an instrument to its patterns and mix settings.
 * Effects and songs go into one map, so their names must differ.
 */
#include "game/meta/SoundBank.h"

#include "engine/core/Log.h"

namespace emberstep {
namespace {

using ember::EchoDef;
using ember::Envelope;
using ember::SongDef;
using ember::SoundDef;
using ember::ToneDef;
using ember::TrackDef;
using ember::Wave;

// --- Effects ---------------------------------------------------------------------
// Levels: effects peak at 0.5 to 0.7 and music sits at an RMS of 0.1, so a few overlapping
// one-shots over the music stay under the mixer's soft clip.

std::vector<SoundDef> MakeEffects() {
    // In these recipes sweepTo is a factor on frequency, not a second frequency: the slash's saw
    // starts at 950 Hz and with 0.35 ends near 333 Hz after 0.08 s. A factor above 1 rises, as in
    // the beam's charge, where 260 Hz times 6 gives 1560 Hz. Changing a layer's frequency
    // therefore moves the whole sweep and keeps its shape.
    std::vector<SoundDef> v;

    // The hero's slash: a short airy swish with a falling edge under it.
    v.push_back({"Sfx_Attack",
                 {{.wave = Wave::Noise,
                   .frequency = 0,
                   .duration = 0.05f,
                   .envelope = {0.008f, 0.12f, 0, 0.05f},
                   .lowPass = 7000,
                   .lowPassTo = 1800,
                   .highPass = 900},
                  {.wave = Wave::Saw,
                   .frequency = 950,
                   .sweepTo = 0.35f,
                   .sweepTime = 0.08f,
                   .gain = 0.35f,
                   .duration = 0.04f,
                   .envelope = {0.002f, 0.09f, 0, 0.04f},
                   .lowPass = 3500}},
                 {},
                 0.55f});

    // An enemy fires: a thin falling "pew".
    v.push_back({"Sfx_EnemyAttack",
                 {{.wave = Wave::Square,
                   .frequency = 1400,
                   .sweepTo = 0.25f,
                   .sweepTime = 0.13f,
                   .duty = 0.25f,
                   .duration = 0.09f,
                   .envelope = {0.001f, 0.16f, 0, 0.05f},
                   .lowPass = 5000},
                  {.wave = Wave::Sine,
                   .frequency = 700,
                   .sweepTo = 0.3f,
                   .sweepTime = 0.12f,
                   .gain = 0.5f,
                   .duration = 0.08f,
                   .envelope = {0.001f, 0.12f, 0, 0.04f}}},
                 {},
                 0.3f});

    // A mocking "heh-heh-heh-heh", each syllable lower and wobbling.
    {
        SoundDef laugh{"Sfx_EnemyLaugh", {}, {}, 0.55f};
        // The loop's bound and its test for the last syllable both count on four entries here; a
        // fifth pitch would need both changed.
        const float pitches[] = {560, 520, 480, 430};
        for (int i = 0; i < 4; ++i) {
            // The syllables start at 0, 0.13, 0.26 and 0.39 s. The first three last 0.07 s, which
            // leaves 0.06 s before the next and keeps them apart; the last has nothing after it
            // and gets 0.16 s to trail off.
            const float at = 0.13f * float(i);
            const float len = i == 3 ? 0.16f : 0.07f;
            laugh.layers.push_back({.wave = Wave::Saw,
                                    .frequency = pitches[i],
                                    .sweepTo = 0.85f,
                                    .vibratoHz = 28,
                                    .vibratoCents = 70,
                                    .start = at,
                                    .duration = len,
                                    .envelope = {0.01f, 0.3f, 0.5f, 0.05f},
                                    .lowPass = 2200,
                                    .highPass = 250});
            // The same syllable an octave up, 1120 Hz over the first 560 Hz, at a quarter of the
            // gain. Its start, length, sweep and vibrato must match the saw's, or the two would be
            // heard as separate voices.
            laugh.layers.push_back({.wave = Wave::Square,
                                    .frequency = pitches[i] * 2.0f,
                                    .sweepTo = 0.85f,
                                    .vibratoHz = 28,
                                    .vibratoCents = 70,
                                    .duty = 0.2f,
                                    .gain = 0.25f,
                                    .start = at,
                                    .duration = len,
                                    .envelope = {0.01f, 0.3f, 0.4f, 0.05f},
                                    .lowPass = 3000});
        }
        v.push_back(laugh);
    }

    // The Guardian's heavy blast: a falling growl over a rumble.
    v.push_back({"Sfx_BossAttack1",
                 {{.wave = Wave::Saw,
                   .frequency = 240,
                   .sweepTo = 0.22f,
                   .sweepTime = 0.45f,
                   .duration = 0.3f,
                   .envelope = {0.004f, 0.6f, 0.3f, 0.2f},
                   .lowPass = 2400,
                   .lowPassTo = 400},
                  {.wave = Wave::Saw,
                   .frequency = 243,
                   .sweepTo = 0.22f,
                   .sweepTime = 0.45f,
                   .gain = 0.8f,
                   .duration = 0.3f,
                   .envelope = {0.004f, 0.6f, 0.3f, 0.2f},
                   .lowPass = 2400,
                   .lowPassTo = 400},
                  {.wave = Wave::Noise,
                   .frequency = 1800,
                   .sweepTo = 0.15f,
                   .sweepTime = 0.5f,
                   .gain = 0.6f,
                   .duration = 0.25f,
                   .envelope = {0.002f, 0.5f, 0, 0.2f},
                   .lowPass = 1500}},
                 {},
                 0.65f});

    // The Copy's beam: a rising charge that snaps into a bright zap.
    v.push_back({"Sfx_BossAttack2",
                 {{.wave = Wave::Square,
                   .frequency = 260,
                   .sweepTo = 6.0f,
                   .sweepTime = 0.22f,
                   .duty = 0.3f,
                   .gain = 0.6f,
                   .duration = 0.22f,
                   .envelope = {0.15f, 1.0f, 1.0f, 0.01f},
                   .lowPass = 3000},
                  {.wave = Wave::Saw,
                   .frequency = 1900,
                   .sweepTo = 0.5f,
                   .sweepTime = 0.25f,
                   .vibratoHz = 40,
                   .vibratoCents = 40,
                   .start = 0.22f,
                   .duration = 0.15f,
                   .envelope = {0.001f, 0.3f, 0.2f, 0.12f},
                   .lowPass = 6000,
                   .highPass = 300},
                  {.wave = Wave::Noise,
                   .frequency = 0,
                   .gain = 0.4f,
                   .start = 0.22f,
                   .duration = 0.03f,
                   .envelope = {0.001f, 0.1f, 0, 0.05f},
                   .highPass = 2500}},
                 {},
                 0.55f});

    // The Magician's spell: a shimmering run of bell notes with an echo.
    {
        // The echo time of 0.11 s falls just behind the fourth note, at 0.105 s, so repeats of the
        // early notes fill in between the later ones.
        SoundDef spell{"Sfx_BossAttack3", {}, {0.11f, 0.4f, 0.45f, 5000}, 0.5f, 0.5f};
        const float notes[] = {1318.5f, 1568.0f, 1975.5f, 2637.0f, 2349.3f, 3136.0f};  // E6 G6 B6 E7 D7 G7
        for (int i = 0; i < 6; ++i) {
            // The notes come 0.035 s apart, the last at 0.175 s. Their decay of 0.35 s is ten
            // times that spacing, so they ring into each other as one shimmer and not as a tune.
            const float at = 0.035f * float(i);
            spell.layers.push_back({.wave = Wave::Sine,
                                    .frequency = notes[i],
                                    .vibratoHz = 9,
                                    .vibratoCents = 12,
                                    .start = at,
                                    .duration = 0.02f,
                                    .envelope = {0.002f, 0.35f, 0, 0.2f}});
            // A softer copy one octave lower, 659.25 Hz under the first 1318.5 Hz. It decays
            // sooner than the sine, so the high note is what remains at the end.
            spell.layers.push_back({.wave = Wave::Triangle,
                                    .frequency = notes[i] * 0.5f,
                                    .gain = 0.35f,
                                    .start = at,
                                    .duration = 0.02f,
                                    .envelope = {0.002f, 0.25f, 0, 0.15f}});
        }
        v.push_back(spell);
    }

    // A falling rock lands: a dull thud and a short crunch of gravel.
    v.push_back({"Sfx_Rock",
                 {{.wave = Wave::Sine,
                   .frequency = 110,
                   .sweepTo = 0.4f,
                   .sweepTime = 0.12f,
                   .duration = 0.06f,
                   .envelope = {0.001f, 0.22f, 0, 0.12f}},
                  {.wave = Wave::Noise,
                   .frequency = 2600,
                   .sweepTo = 0.4f,
                   .sweepTime = 0.15f,
                   .gain = 0.7f,
                   .duration = 0.04f,
                   .envelope = {0.001f, 0.14f, 0, 0.06f},
                   .lowPass = 1800},
                  {.wave = Wave::Noise,
                   .frequency = 0,
                   .gain = 0.25f,
                   .start = 0.02f,
                   .duration = 0.02f,
                   .envelope = {0.001f, 0.06f, 0, 0.03f},
                   .highPass = 3000}},
                 {},
                 0.6f});

    // An item is picked up: a bright rising pair of notes.
    v.push_back({"Sfx_Item",
                 {{.wave = Wave::Square,
                   .frequency = 1046.5f,
                   .duty = 0.25f,
                   .duration = 0.06f,
                   .envelope = {0.002f, 0.1f, 0.4f, 0.03f},
                   .lowPass = 6000},
                  {.wave = Wave::Square,
                   .frequency = 1568.0f,
                   .duty = 0.25f,
                   .start = 0.07f,
                   .duration = 0.08f,
                   .envelope = {0.002f, 0.2f, 0.3f, 0.12f},
                   .lowPass = 6000},
                  {.wave = Wave::Triangle,
                   .frequency = 2093.0f,
                   .gain = 0.5f,
                   .start = 0.07f,
                   .duration = 0.08f,
                   .envelope = {0.002f, 0.25f, 0, 0.12f}}},
                 {},
                 0.45f});

    // A jackpot: a fast major arpeggio up three octaves, sparkling in an echo.
    {
        // The echo of 0.09 s is exactly two note steps of 0.045 s. A repeat therefore lands
        // together with the note two places later, which belongs to the same chord, and the run
        // thickens without blurring.
        SoundDef jackpot{"Sfx_JackPot", {}, {0.09f, 0.35f, 0.35f, 6000}, 0.55f, 0.4f};
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f, 1568.0f, 2093.0f};
        for (int i = 0; i < 7; ++i) {
            const float at = 0.045f * float(i);
            // The first six notes end 0.005 s before the next one starts. The seventh begins at
            // 0.27 s and is held for 0.25 s, so the run comes to rest on its top note.
            const float len = i == 6 ? 0.25f : 0.04f;
            jackpot.layers.push_back({.wave = Wave::Square,
                                      .frequency = notes[i],
                                      .duty = 0.5f,
                                      .gain = 0.6f,
                                      .start = at,
                                      .duration = len,
                                      .envelope = {0.002f, 0.15f, 0.5f, 0.08f},
                                      .lowPass = 5000});
            // Doubling the pitch puts the top note at 4186 Hz. With this layer the effect spans C5
            // to C8, three octaves, while the list of notes itself covers two.
            jackpot.layers.push_back({.wave = Wave::Sine,
                                      .frequency = notes[i] * 2.0f,
                                      .gain = 0.5f,
                                      .start = at,
                                      .duration = len,
                                      .envelope = {0.002f, 0.3f, 0, 0.15f}});
        }
        v.push_back(jackpot);
    }

    // The lights go out: a power-down whine falling into a low click.
    v.push_back({"Sfx_LightOff",
                 {{.wave = Wave::Triangle,
                   .frequency = 1200,
                   .sweepTo = 0.08f,
                   .sweepTime = 0.5f,
                   .duration = 0.45f,
                   .envelope = {0.005f, 1.2f, 0.6f, 0.1f},
                   .lowPass = 5000,
                   .lowPassTo = 600},
                  {.wave = Wave::Square,
                   .frequency = 600,
                   .sweepTo = 0.08f,
                   .sweepTime = 0.5f,
                   .duty = 0.5f,
                   .gain = 0.25f,
                   .duration = 0.45f,
                   .envelope = {0.005f, 1.2f, 0.5f, 0.1f},
                   .lowPass = 2500,
                   .lowPassTo = 300},
                  {.wave = Wave::Noise,
                   .frequency = 0,
                   .gain = 0.5f,
                   .start = 0.5f,
                   .duration = 0.01f,
                   .envelope = {0.001f, 0.04f, 0, 0.02f},
                   .lowPass = 2000}},
                 {},
                 0.5f});

    // Glass (and shields) shattering: a crack, a spray of high shards and a hiss.
    {
        SoundDef glass{"Sfx_ShieldBreak", {}, {}, 0.55f};
        // The crack: noise kept above 2500 Hz, so that there is no thump in it.
        glass.layers.push_back({.wave = Wave::Noise,
                                .frequency = 0,
                                .duration = 0.02f,
                                .envelope = {0.001f, 0.25f, 0, 0.1f},
                                .lowPass = 12000,
                                .highPass = 2500});
        // A second burst, capped at 5000 Hz, gives the crack some body. It decays in 0.05 s
        // against 0.25 s, so only the high hiss is left under the shards.
        glass.layers.push_back({.wave = Wave::Noise,
                                .frequency = 3000,
                                .gain = 0.6f,
                                .duration = 0.01f,
                                .envelope = {0.001f, 0.05f, 0, 0.02f},
                                .lowPass = 5000});
        // The pitches do not climb in order, 4978 Hz is followed by 3322 Hz, so the shards scatter
        // and do not sound like a scale. Each pitch belongs to the start time at the same place in
        // times, and the loop's six must fit both lists.
        const float shards[] = {2793.0f, 3520.0f, 4186.0f, 4978.0f, 3322.0f, 5587.0f};
        const float times[] = {0.0f, 0.018f, 0.035f, 0.06f, 0.085f, 0.11f};
        // Later shards ring longer: the decay grows from 0.12 s for the first to 0.27 s for the
        // sixth, which starts last at 0.11 s. The spray thus thins out and does not stop all at
        // once.
        for (int i = 0; i < 6; ++i)
            glass.layers.push_back({.wave = Wave::Sine,
                                    .frequency = shards[i],
                                    .gain = 0.35f,
                                    .start = times[i],
                                    .duration = 0.005f,
                                    .envelope = {0.001f, 0.12f + 0.03f * float(i), 0, 0.06f}});
        v.push_back(glass);
    }

    // The hero is hurt: a harsh falling buzz with a slap.
    v.push_back({"Sfx_PlayerHit",
                 {{.wave = Wave::Square,
                   .frequency = 480,
                   .sweepTo = 0.35f,
                   .sweepTime = 0.22f,
                   .vibratoHz = 35,
                   .vibratoCents = 60,
                   .duty = 0.4f,
                   .duration = 0.16f,
                   .envelope = {0.001f, 0.3f, 0.3f, 0.08f},
                   .lowPass = 3500},
                  {.wave = Wave::Noise,
                   .frequency = 0,
                   .gain = 0.6f,
                   .duration = 0.03f,
                   .envelope = {0.001f, 0.08f, 0, 0.04f},
                   .lowPass = 4000}},
                 {},
                 0.6f});

    // An enemy is struck: a tight punch.
    v.push_back({"Sfx_EnemyHit",
                 {{.wave = Wave::Sine,
                   .frequency = 260,
                   .sweepTo = 0.35f,
                   .sweepTime = 0.09f,
                   .duration = 0.03f,
                   .envelope = {0.001f, 0.12f, 0, 0.05f}},
                  {.wave = Wave::Noise,
                   .frequency = 0,
                   .gain = 0.7f,
                   .duration = 0.02f,
                   .envelope = {0.001f, 0.05f, 0, 0.03f},
                   .lowPass = 3500,
                   .highPass = 400},
                  {.wave = Wave::Square,
                   .frequency = 900,
                   .sweepTo = 0.5f,
                   .sweepTime = 0.05f,
                   .gain = 0.2f,
                   .duration = 0.03f,
                   .envelope = {0.001f, 0.06f, 0, 0.03f},
                   .lowPass = 4000}},
                 {},
                 0.55f});

    // An explosion: a crackling burst settling into a low boom.
    v.push_back({"Sfx_Explosion",
                 {{.wave = Wave::Noise,
                   .frequency = 5000,
                   .sweepTo = 0.05f,
                   .sweepTime = 0.7f,
                   .duration = 0.2f,
                   .envelope = {0.002f, 0.5f, 0.25f, 0.35f},
                   .lowPass = 5000,
                   .lowPassTo = 500},
                  {.wave = Wave::Sine,
                   .frequency = 90,
                   .sweepTo = 0.35f,
                   .sweepTime = 0.35f,
                   .gain = 0.9f,
                   .duration = 0.08f,
                   .envelope = {0.002f, 0.45f, 0, 0.2f}},
                  {.wave = Wave::Noise,
                   .frequency = 0,
                   .gain = 0.4f,
                   .duration = 0.02f,
                   .envelope = {0.001f, 0.08f, 0, 0.04f},
                   .highPass = 2000}},
                 {},
                 0.65f});

    // A boss goes down: a longer, deeper blast that rolls around in an echo.
    v.push_back({"Sfx_BigExplosion",
                 {{.wave = Wave::Noise,
                   .frequency = 3500,
                   .sweepTo = 0.03f,
                   .sweepTime = 1.4f,
                   .duration = 0.35f,
                   .envelope = {0.003f, 1.4f, 0, 0.6f},
                   .lowPass = 4000,
                   .lowPassTo = 300},
                  {.wave = Wave::Sine,
                   .frequency = 70,
                   .sweepTo = 0.4f,
                   .sweepTime = 0.8f,
                   .duration = 0.3f,
                   .envelope = {0.003f, 1.0f, 0, 0.5f}},
                  {.wave = Wave::Noise,
                   .frequency = 900,
                   .sweepTo = 0.2f,
                   .sweepTime = 1.0f,
                   .gain = 0.5f,
                   .start = 0.12f,
                   .duration = 0.3f,
                   .envelope = {0.01f, 0.9f, 0, 0.4f},
                   .lowPass = 1200}},
                 {0.17f, 0.45f, 0.4f, 1500},
                 0.7f,
                 0.6f});

    // Game over: a slow sad fall of four notes, the last one wavering out.
    {
        SoundDef over{"Sfx_GameOver", {}, {0.25f, 0.3f, 0.25f, 3000}, 0.55f, 0.6f};
        const float notes[] = {392.0f, 370.0f, 349.2f, 329.6f};  // G4 F#4 F4 E4
        for (int i = 0; i < 4; ++i) {
            // The notes start at 0, 0.38, 0.76 and 1.14 s. At 0.3 s each, the first three leave a
            // gap of 0.08 s; the last is held for 0.9 s, until 2.04 s.
            const float at = 0.38f * float(i);
            // Only the last note gets the vibrato and the long hold. A rate and depth of zero keep
            // the first three steady, which is what makes the ending waver by contrast.
            const bool last = i == 3;
            over.layers.push_back({.wave = Wave::Square,
                                   .frequency = notes[i],
                                   .vibratoHz = last ? 5.0f : 0.0f,
                                   .vibratoCents = last ? 25.0f : 0.0f,
                                   .duty = 0.5f,
                                   .gain = 0.6f,
                                   .start = at,
                                   .duration = last ? 0.9f : 0.3f,
                                   .envelope = {0.01f, 0.6f, 0.6f, 0.25f},
                                   .lowPass = 2200});
            // The same melody an octave down, 196 Hz under the first 392 Hz, with timing and
            // envelope equal to the square's so that both end together.
            over.layers.push_back({.wave = Wave::Triangle,
                                   .frequency = notes[i] * 0.5f,
                                   .start = at,
                                   .duration = last ? 0.9f : 0.3f,
                                   .envelope = {0.01f, 0.6f, 0.6f, 0.25f}});
        }
        v.push_back(over);
    }

    // A gem: a clear two-partial chime. At pitch 0.25 (a refusal) it becomes a dull bonk.
    v.push_back(
        {std::string(SoundBank::kGem),
         {{.wave = Wave::Sine, .frequency = 1568.0f, .duration = 0.12f, .envelope = {0.001f, 0.4f, 0, 0.2f}},
          {.wave = Wave::Sine,
           .frequency = 2349.3f,
           .gain = 0.5f,
           .duration = 0.06f,
           .envelope = {0.001f, 0.2f, 0, 0.1f}},
          {.wave = Wave::Triangle,
           .frequency = 3136.0f,
           .gain = 0.2f,
           .duration = 0.005f,
           .envelope = {0.001f, 0.08f, 0, 0.05f}}},
         {},
         0.5f});

    // A jump: a quick rising blip.
    v.push_back({std::string(SoundBank::kJump),
                 {{.wave = Wave::Square,
                   .frequency = 330,
                   .sweepTo = 2.2f,
                   .sweepTime = 0.1f,
                   .duty = 0.5f,
                   .duration = 0.07f,
                   .envelope = {0.002f, 0.12f, 0.2f, 0.04f},
                   .lowPass = 4000},
                  {.wave = Wave::Triangle,
                   .frequency = 660,
                   .sweepTo = 2.0f,
                   .sweepTime = 0.1f,
                   .gain = 0.4f,
                   .duration = 0.07f,
                   .envelope = {0.002f, 0.1f, 0, 0.04f}}},
                 {},
                 0.4f});

    return v;
}

// --- Instruments -----------------------------------------------------------------

std::vector<ToneDef> Kick() {
    // A sine dropping from 160 to 48 Hz in 0.07 s is the thump, and a noise tick of a few
    // milliseconds marks its start. Drums fix their pitch here, while the tuned instruments below
    // set no frequency and take it from the note in the pattern; that is why drum patterns hold
    // just X and x.
    return {{.wave = Wave::Sine,
             .frequency = 160,
             .sweepTo = 0.3f,
             .sweepTime = 0.07f,
             .duration = 0.02f,
             .envelope = {0.001f, 0.28f, 0, 0.08f}},
            {.wave = Wave::Noise,
             .frequency = 0,
             .gain = 0.25f,
             .duration = 0.003f,
             .envelope = {0.0005f, 0.01f, 0, 0.005f},
             .lowPass = 3000}};
}
// The tone is the pitch of the drum's body and falls to 0.7 of itself: from 190 to 133 Hz by
// default, from 210 to 147 Hz in the boss song. The noise is cut below 1200 Hz, which leaves the
// low range to the body and the kick.
std::vector<ToneDef> Snare(float tone = 190) {
    return {{.wave = Wave::Noise,
             .frequency = 0,
             .gain = 0.8f,
             .duration = 0.02f,
             .envelope = {0.001f, 0.18f, 0, 0.08f},
             .lowPass = 9000,
             .highPass = 1200},
            {.wave = Wave::Triangle,
             .frequency = tone,
             .sweepTo = 0.7f,
             .sweepTime = 0.05f,
             .gain = 0.6f,
             .duration = 0.02f,
             .envelope = {0.001f, 0.09f, 0, 0.04f}}};
}
// The end of the envelope follows decay at half its length, so one number shortens the whole tick:
// 0.04 gives 0.02 s and 0.03 gives 0.015 s. The shorter form also serves as the underground song's
// rim.
std::vector<ToneDef> Hat(float decay = 0.04f) {
    return {{.wave = Wave::Noise,
             .frequency = 0,
             .gain = 0.5f,
             .duration = 0.003f,
             .envelope = {0.0005f, decay, 0, decay * 0.5f},
             .highPass = 7000}};
}
// Takes 0.012 s to swell where the hat needs 0.0005 s, so it is heard as a soft brush and not a
// tick. Its noise is also capped at 11000 Hz.
std::vector<ToneDef> Shaker() {
    return {{.wave = Wave::Noise,
             .frequency = 0,
             .gain = 0.4f,
             .duration = 0.01f,
             .envelope = {0.012f, 0.06f, 0, 0.03f},
             .lowPass = 11000,
             .highPass = 5000}};
}
// The filter starts at twice the cutoff and closes down to it, so each note begins brighter: 700
// moves from 1400 to 700 Hz. The sine layer has no filter and keeps the fundamental full even at a
// low cutoff. The wave sets the character: the two calmer songs pass a triangle, the boss song a
// saw.
std::vector<ToneDef> Bass(float cutoff, Wave wave = Wave::Square) {
    return {{.wave = wave,
             .duty = 0.5f,
             .envelope = {0.004f, 0.4f, 0.55f, 0.05f},
             .lowPass = cutoff * 2.0f,
             .lowPassTo = cutoff},
            {.wave = Wave::Sine, .gain = 0.7f, .envelope = {0.004f, 0.4f, 0.7f, 0.05f}}};
}
// The attack is the fade-in in seconds. Both songs with a pad pass a slower one than the default,
// 0.6 and 0.5, so that chords held for a whole bar melt into each other. The vibrato turns once in
// 2.5 s, longer than a bar of either song, and is felt as drift.
std::vector<ToneDef> Pad(float cutoff, float attack = 0.25f) {
    return {{.wave = Wave::Saw,
             .detuneCents = -7,
             .vibratoHz = 0.4f,
             .vibratoCents = 6,
             .gain = 0.5f,
             .envelope = {attack, 1.5f, 0.7f, 0.6f},
             .lowPass = cutoff}};
}
// The duty is the square's pulse width, thinner in sound as it gets smaller. The triangle plays an
// octave below the written note, 220 Hz under an A4 of 440 Hz, and shares the square's envelope so
// that the two fuse into one voice.
std::vector<ToneDef> Lead(float duty, float cutoff) {
    return {{.wave = Wave::Square,
             .vibratoHz = 5.5f,
             .vibratoCents = 12,
             .duty = duty,
             .envelope = {0.008f, 0.35f, 0.6f, 0.1f},
             .lowPass = cutoff},
            {.wave = Wave::Triangle, .ratio = 0.5f, .gain = 0.4f, .envelope = {0.008f, 0.35f, 0.6f, 0.1f}}};
}
// A soft, breathy flute: triangle with a slow vibrato and a faint octave.
std::vector<ToneDef> Flute() {
    // The octave layer takes 0.06 s to come in against 0.04 s for the triangle, so a note opens
    // soft and brightens a moment later.
    return {{.wave = Wave::Triangle,
             .vibratoHz = 5,
             .vibratoCents = 14,
             .envelope = {0.04f, 0.5f, 0.7f, 0.15f},
             .lowPass = 4000},
            {.wave = Wave::Sine, .ratio = 2.0f, .gain = 0.2f, .envelope = {0.06f, 0.5f, 0.6f, 0.15f}}};
}
// With a sustain of 0 a note dies away by itself even where the pattern holds it. The octave layer
// fades in 0.25 s against 0.45 s, so the note grows duller as it rings, much as a plucked string
// does.
std::vector<ToneDef> Pluck(float cutoff) {
    return {{.wave = Wave::Triangle, .envelope = {0.002f, 0.45f, 0, 0.2f}, .lowPass = cutoff},
            {.wave = Wave::Sine, .ratio = 2.0f, .gain = 0.3f, .envelope = {0.002f, 0.25f, 0, 0.15f}}};
}
// A ratio of 3.01 leaves the partial slightly out of tune: over an A5 of 880 Hz it sounds at about
// 2649 Hz, where 3 would give 2640. That supplies the metallic colour; a whole number would blend
// in as a plain overtone.
std::vector<ToneDef> Bell() {
    return {{.wave = Wave::Sine, .envelope = {0.002f, 0.9f, 0, 0.3f}},
            {.wave = Wave::Sine, .ratio = 3.01f, .gain = 0.2f, .envelope = {0.002f, 0.25f, 0, 0.12f}}};
}
// Two saws 9 cents apart sound wider than one: at 440 Hz the second lies about 2.3 Hz higher, a
// slow beat. Apart from the detuning they must stay alike for this to work. The boss song builds
// its lead from this too, with a higher cutoff, so a change here alters melody and chords alike.
std::vector<ToneDef> Stab(float cutoff) {
    return {{.wave = Wave::Saw,
             .gain = 0.6f,
             .envelope = {0.003f, 0.25f, 0.2f, 0.08f},
             .lowPass = cutoff * 2.0f,
             .lowPassTo = cutoff},
            {.wave = Wave::Saw,
             .detuneCents = 9,
             .gain = 0.6f,
             .envelope = {0.003f, 0.25f, 0.2f, 0.08f},
             .lowPass = cutoff * 2.0f,
             .lowPassTo = cutoff}};
}

// The order names a pattern for each bar by index, so its numbers must stay below the count of
// patterns. The songs leave it empty where there is a single pattern or one written out for each
// of the eight bars. Strings and lists are taken by value and moved in, so the long literals are
// not copied again here.
TrackDef Track(std::string name, std::vector<ToneDef> instrument, std::vector<std::string> patterns,
               std::vector<int> order, float gain, float pan = 0, float gate = 0.9f) {
    TrackDef t;
    t.name = std::move(name);
    t.instrument = std::move(instrument);
    t.patterns = std::move(patterns);
    t.order = std::move(order);
    t.gain = gain;
    t.pan = pan;
    t.gate = gate;
    return t;
}

// --- Music -----------------------------------------------------------------------

// Every track plays at the same RMS level, so switching tracks never jumps in volume.
constexpr float kMusicLoudness = SoundBank::kMusicLoudness;

// Underground: A minor, unhurried, dripping plucks echoing in a cave over a soft pad.
SongDef Underground() {
    SongDef s;
    s.name = std::string(SoundBank::kMain1Bgm);
    s.bpm = 112;
    // Bars of 12 sixteenths: a lilting 3/4 that keeps eight bars to 12.9 s.
    s.bars = 8;
    // Each pattern of this song must therefore have twelve entries. A note name or an X starts a
    // sound, a plus joins notes into a chord, a dash holds and a dot is silent. The other songs
    // use sixteen entries.
    s.stepsPerBar = 12;
    // A beat lasts 60 / 112 s, so the echo comes after about 0.402 s, three sixteenths. The tempo
    // is written out again here: if bpm changes, this number must change with it or the echo
    // drifts off the steps.
    s.echo = {60.0f / 112.0f * 0.75f, 0.35f, 0.3f, 2500};
    s.peak = 0.7f;
    s.loudness = kMusicLoudness;
    // Am  F  G  Em  Am  F  Dm  E
    s.tracks.push_back(
        Track("bass", Bass(420, Wave::Triangle),
              {"A2 - - - - - E2 - - A2 - -", "F2 - - - - - C3 - - F2 - -", "G2 - - - - - D3 - - G2 - -",
               "E2 - - - - - B2 - - E2 - -", "D2 - - - - - A2 - - D2 - -", "E2 - - - - - G#2 - - B2 - -"},
              {0, 1, 2, 3, 0, 1, 4, 5}, 0.9f));
    // Uses the bass's order, so that both change chord together. Patterns 3 and 5 differ in one
    // note, G3 for E minor and G#3 for E major; the G# in the last bar pulls back to the A minor
    // that opens the loop.
    s.tracks.push_back(Track("pad", Pad(1100, 0.6f),
                             {"A3+C4+E4 - - - - - - - - - - -", "F3+A3+C4 - - - - - - - - - - -",
                              "G3+B3+D4 - - - - - - - - - - -", "E3+G3+B3 - - - - - - - - - - -",
                              "D3+F3+A3 - - - - - - - - - - -", "E3+G#3+B3 - - - - - - - - - - -"},
                             {0, 1, 2, 3, 0, 1, 4, 5}, 0.32f, 0, 0.95f));
    // Written out bar by bar, so the plucks vary where bass and pad repeat. Bars 1 and 5 have the
    // same chord and the same opening, but the second time the line climbs on to E6.
    s.tracks.push_back(
        Track("drops", Pluck(3200),
              {"E5 . . A5 . . C6 . B5 . . .", "C6 . . A5 . . F5 . . . E5 .", "D5 . . G5 . . B5 . A5 . G5 .",
               "E5 . . . . . B4 . . . . .", "E5 . . A5 . . C6 . E6 . D6 .", "C6 . . A5 . . F5 . A5 . C6 .",
               "D6 . . C6 . . A5 . F5 . . .", "E5 . . G#5 . . B5 . . . . ."},
              {}, 0.5f, 0.25f, 0.5f));
    s.tracks.push_back(Track("kick", Kick(), {"X . . . . . x . . . . ."}, {}, 0.55f));
    // Strikes on steps 4, 10 and 12, clear of the kick on 1 and 7, and sits to one side of it in
    // the stereo picture.
    s.tracks.push_back(Track("rim", Hat(0.03f), {". . . x . . . . . x . x"}, {}, 0.45f, -0.3f));
    return s;
}

// Tower: D minor, driving upward; pumping octave bass, a square lead, a steady beat.
SongDef Tower() {
    SongDef s;
    s.name = std::string(SoundBank::kMain2Bgm);
    s.bpm = 140;
    s.bars = 8;  // 13.7 s
    // Half a beat at 140 bpm, about 0.214 s or two sixteenths, so the repeats fall on the eighth
    // notes that the bass already marks.
    s.echo = {60.0f / 140.0f * 0.5f, 0.25f, 0.18f, 3500};
    s.peak = 0.7f;
    s.loudness = kMusicLoudness;
    // Dm Bb C A | Dm Bb C Dm
    s.tracks.push_back(Track(
        "bass", Bass(700),
        {"D2 . D3 . D2 . D3 . D2 . D3 . D2 . D3 D2", "Bb1 . Bb2 . Bb1 . Bb2 . Bb1 . Bb2 . Bb1 . Bb2 Bb1",
         "C2 . C3 . C2 . C3 . C2 . C3 . C2 . C3 C2", "A1 . A2 . A1 . A2 . A1 . A2 . C#2 . E2 .",
         "D2 . D3 . D2 . D3 . D2 . A2 . F2 . D2 ."},
        {0, 1, 2, 3, 0, 1, 2, 4}, 0.8f, 0, 0.7f));
    // One pattern for each bar. The last settles on D5 and leaves its final two steps silent,
    // which makes room for the D5 that starts the loop again.
    s.tracks.push_back(
        Track("lead", Lead(0.25f, 3800),
              {"D5 - - - A4 - - - D5 - E5 - F5 - - -", "F5 - E5 - D5 - - - Bb4 - - - - - . .",
               "C5 - - - E5 - - - G5 - F5 - E5 - C5 -", "E5 - - - - - - - C#5 - - - E5 - A5 -",
               "A5 - G5 - F5 - - - D5 - - - A4 - - -", "Bb4 - D5 - F5 - - - G5 - F5 - D5 - - -",
               "E5 - C5 - G5 - - - E5 - F5 - G5 - - -", "F5 - - - E5 - - - D5 - - - - - . ."},
              {}, 0.42f, 0.1f, 0.85f));
    // The chords sound on steps 3, 7, 11 and 15, halfway between the main kicks on 1, 5, 9 and 13,
    // and so push the beat along. The last bar reuses pattern 0 where the bass has a pattern of
    // its own; both are D minor, so the orders may differ there.
    s.tracks.push_back(Track("chords", Stab(1500),
                             {". . D4+F4+A4 . . . D4+F4+A4 . . . D4+F4+A4 . . . D4+F4+A4 .",
                              ". . D4+F4+Bb4 . . . D4+F4+Bb4 . . . D4+F4+Bb4 . . . D4+F4+Bb4 .",
                              ". . E4+G4+C5 . . . E4+G4+C5 . . . E4+G4+C5 . . . E4+G4+C5 .",
                              ". . C#4+E4+A4 . . . C#4+E4+A4 . . . C#4+E4+A4 . . . C#4+E4+A4 ."},
                             {0, 1, 2, 3, 0, 1, 2, 0}, 0.22f, -0.35f, 0.5f));
    s.tracks.push_back(Track("kick", Kick(), {"X . . . X . . . X . . . X . . x"}, {}, 0.7f));
    // Three plain bars, then one with two weak strokes on steps 15 and 16 that lead into the next
    // phrase.
    s.tracks.push_back(Track("snare", Snare(),
                             {". . . . X . . . . . . . X . . .", ". . . . X . . . . . . . X . x x"},
                             {0, 0, 0, 1}, 0.45f));
    s.tracks.push_back(Track("hat", Hat(), {"x . X . x . X . x . X . x . X x"}, {}, 0.3f, 0.3f));
    return s;
}

// Sky: F major, light and open; bells over a gentle pad, a triangle tune, a shaker.
SongDef Sky() {
    SongDef s;
    s.name = std::string(SoundBank::kMain3Bgm);
    s.bpm = 132;
    s.bars = 8;  // 14.5 s
    // Three quarters of a beat at 132 bpm, about 0.341 s. The bells play every 0.227 s, so a
    // repeat lands midway between two of their notes and fills the gap.
    s.echo = {60.0f / 132.0f * 0.75f, 0.4f, 0.32f, 4500};
    s.peak = 0.7f;
    s.loudness = kMusicLoudness;
    // F  C/E  Dm  Bb | F  C  Bb  C
    s.tracks.push_back(Track("bass", Bass(500, Wave::Triangle),
                             {"F2 - - - - - - - C3 - - - F2 - - -", "E2 - - - - - - - C3 - - - E2 - - -",
                              "D2 - - - - - - - A2 - - - D2 - - -", "Bb1 - - - - - - - F2 - - - Bb1 - - -",
                              "C2 - - - - - - - G2 - - - C2 - E2 -"},
                             {0, 1, 2, 3, 0, 4, 3, 4}, 0.75f));
    // Patterns 1 and 4 hold the same chord, E3+G3+C4; having both lets bass, pad and bells use one
    // and the same order. The difference lies in the bass, which plays E2 as the lowest note in
    // bar 2 but C2 in bars 6 and 8.
    s.tracks.push_back(
        Track("pad", Pad(1800, 0.5f),
              {"F3+A3+C4 - - - - - - - - - - - - - - -", "E3+G3+C4 - - - - - - - - - - - - - - -",
               "D3+F3+A3 - - - - - - - - - - - - - - -", "D3+F3+Bb3 - - - - - - - - - - - - - - -",
               "E3+G3+C4 - - - - - - - - - - - - - - -"},
              {0, 1, 2, 3, 0, 4, 3, 4}, 0.26f, 0, 0.95f));
    s.tracks.push_back(
        Track("bells", Bell(),
              {"F5 . C6 . A5 . C6 . F6 . C6 . A5 . C6 .", "E5 . C6 . G5 . C6 . E6 . C6 . G5 . C6 .",
               "D5 . A5 . F5 . A5 . D6 . A5 . F5 . A5 .", "D5 . Bb5 . F5 . Bb5 . D6 . Bb5 . F5 . Bb5 .",
               "E5 . C6 . G5 . C6 . E6 . C6 . G5 . E5 ."},
              {0, 1, 2, 3, 0, 4, 3, 4}, 0.2f, 0.4f, 0.3f));
    s.tracks.push_back(Track("tune", Flute(),
                             {"A4 - - - C5 - - - F5 - - - E5 - C5 -", "G5 - - - - - - - E5 - - - C5 - - -",
                              "D5 - - - F5 - - - A5 - - - G5 - F5 -", "F5 - - - - - - - D5 - - - - - - -",
                              "A5 - - - G5 - - - F5 - - - C5 - - -", "E5 - - - G5 - - - C6 - - - - - - -",
                              "Bb5 - - - A5 - - - G5 - - - F5 - - -", "E5 - - - - - - - G5 - - - - - - -"},
                             {}, 0.5f, -0.2f, 0.9f));
    s.tracks.push_back(Track("shaker", Shaker(), {". . x . . . x . . . x . . . x x"}, {}, 0.35f, -0.4f));
    // A cycle of two bars: the second adds a weak stroke on step 15 that leans into the next
    // downbeat.
    s.tracks.push_back(Track("kick", Kick(),
                             {"X . . . . . . . X . . . . . . .", "X . . . . . . . X . . . . . x ."}, {0, 1},
                             0.45f));
    return s;
}

// Boss: E minor, fast and tense; sixteenth-note bass, hard drums, a biting saw lead.
// The menu plays it at half pitch, where it becomes a slow, dark groove.
SongDef Boss() {
    SongDef s;
    s.name = std::string(SoundBank::kBossBgm);
    s.bpm = 160;
    s.bars = 8;  // 12 s
    // About 0.281 s, three of the sixteenth steps of 0.094 s, so the repeats stay on the grid of
    // the fast bass.
    s.echo = {60.0f / 160.0f * 0.75f, 0.2f, 0.15f, 3000};
    s.peak = 0.7f;
    s.loudness = kMusicLoudness;
    // Em Em C D | Em Em C B
    s.tracks.push_back(Track(
        "bass", Bass(900, Wave::Saw),
        {"E2 E2 E3 E2 E2 E2 D3 E2 E2 E2 E3 E2 G2 E2 F2 E2", "C2 C2 C3 C2 C2 C2 G2 C2 D2 D2 D3 D2 D2 D2 A2 D2",
         "C2 C2 C3 C2 C2 C2 G2 C2 B1 B1 B2 B1 B1 B1 D#2 F#2"},
        {0, 0, 1, 0, 0, 0, 2, 2}, 0.7f, 0, 0.6f));
    // Bars 1 and 2 return as 5 and 6, and then the line turns to a new ending. Its last bar holds
    // D#5, F#5 and B5, the notes of B major, which lead back to the E minor of the opening.
    s.tracks.push_back(
        Track("lead", Stab(3200),
              {"E5 - - - B4 - - - E5 - F#5 - G5 - F#5 -", "E5 - - - - - - - B4 - - - D5 - - -",
               "E5 - - - B4 - - - E5 - F#5 - G5 - A5 -", "B5 - - - A5 - G5 - F#5 - - - D5 - - -",
               "G5 - - - F#5 - E5 - D5 - - - E5 - F#5 -", "D#5 - - - - - - - F#5 - - - B5 - - -"},
              {0, 1, 2, 3, 0, 1, 4, 5}, 0.45f, 0.15f, 0.8f));
    // Pattern 0 stays on E minor; patterns 1 and 2 change chord halfway, from C to D and from C to
    // B, as the bass patterns do. By this order bar 3 holds C and D, bar 4 is E minor again, and
    // bars 7 and 8 each hold C and B. Keep it equal to the bass's order, or the chords will clash.
    s.tracks.push_back(Track("stabs", Stab(1200),
                             {"E4+G4+B4 . . E4+G4+B4 . . E4+G4+B4 . . . E4+G4+B4 . . . . .",
                              "E4+G4+C5 . . E4+G4+C5 . . E4+G4+C5 . F#4+A4+D5 . . F#4+A4+D5 . . . .",
                              "E4+G4+C5 . . E4+G4+C5 . . E4+G4+C5 . D#4+F#4+B4 . . D#4+F#4+B4 . . . ."},
                             {0, 0, 1, 0, 0, 0, 2, 2}, 0.2f, -0.4f, 0.5f));
    s.tracks.push_back(Track("kick", Kick(),
                             {"X . . . X . . x X . . . X . x .", "X . . . X . . x X . X . X X X X"},
                             {0, 0, 0, 1}, 0.8f));
    // The fill comes in the same bar as the kick's, the fourth in the order. Change both orders
    // together, or the two fills will no longer meet.
    s.tracks.push_back(Track("snare", Snare(210),
                             {". . . . X . . . . . . . X . . .", ". . . . X . . . . . . . X . X x"},
                             {0, 0, 0, 1}, 0.5f));
    // Strikes on all sixteen steps. With steps only 0.094 s apart, the shorter decay keeps the
    // strokes from running into a steady hiss.
    s.tracks.push_back(Track("hat", Hat(0.03f), {"x x X x x x X x x x X x x x X x"}, {}, 0.22f, 0.3f));
    return s;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the reference stays
// valid and later calls cost next to nothing. The language guarantees a single initialisation even
// if two threads arrive at once.
const std::vector<SoundDef>& SoundBank::EffectRecipes() {
    static const std::vector<SoundDef> effects = MakeEffects();
    return effects;
}

// Built on first use in the same way. Clips are found by the songs' names, so their order in this
// list makes no difference to a lookup.
const std::vector<SongDef>& SoundBank::MusicRecipes() {
    static const std::vector<SongDef> songs = {Underground(), Tower(), Sky(), Boss()};
    return songs;
}

// Entries are filed by assignment: a second call replaces the pointers of the first, and of two
// recipes with one name the later wins. Songs come after effects, so a song would displace an
// effect of the same name.
void SoundBank::Build(ember::Synth& synth) {
    for (const SoundDef& d : EffectRecipes()) clips_[d.name] = synth.Make(d);
    for (const SongDef& d : MusicRecipes()) clips_[d.name] = synth.MakeSong(d);
}

// An unknown name gives null, so callers must be ready for it; before Build has run that applies
// to all names. The warning's key includes the name, so a wrong name asked for in each frame does
// not flood the log, while a different one is still reported.
const ember::AudioClip* SoundBank::Get(std::string_view name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    ember::Log::WarningOnce("soundbank-" + std::string(name), "no sound named '" + std::string(name) + "'");
    return nullptr;
}

}  // namespace emberstep
