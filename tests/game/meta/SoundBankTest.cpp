/*
 * Checks the sound bank by measuring the clips it builds: each named effect and music loop has to
 * exist, last a sensible time and be loud enough to hear. All tests read one shared bank, which is
 * built on first use, and Peak supplies the loudness. A name the bank does not know must give
 * null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"
#include "game/meta/SoundBank.h"

using emberstep::SoundBank;

namespace {

const SoundBank& Bank() {
    // Function-local statics are built once, on the first call, so the clips are synthesised a
    // single time for all tests.
    static ember::Synth synth;
    static SoundBank bank = [] {
        SoundBank b;
        b.Build(synth);
        return b;
    }();
    return bank;
}

float Peak(const ember::AudioClip& c) {
    // Takes the largest distance from zero on either side; a clip without samples gives 0 and so
    // fails the loudness checks.
    float p = 0;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

TEST(SoundBank, EveryClipTheGameNamesIsMadeAndAudible) {
    const char* effects[] = {"Sfx_Attack",      "Sfx_EnemyAttack", "Sfx_EnemyLaugh",   "Sfx_BossAttack1",
                             "Sfx_BossAttack2", "Sfx_BossAttack3", "Sfx_Rock",         "Sfx_Item",
                             "Sfx_JackPot",     "Sfx_LightOff",    "Sfx_ShieldBreak",  "Sfx_PlayerHit",
                             "Sfx_EnemyHit",    "Sfx_Explosion",   "Sfx_BigExplosion", "Sfx_GameOver",
                             "Sfx_Gem",         "Sfx_Jump"};
    for (const char* name : effects) {
        const ember::AudioClip* c = Bank().Get(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->length(), 0.02f) << name;
        EXPECT_LT(c->length(), 4.0f) << name;
        // The lower bound catches a silent clip, the upper one samples outside the -1..1 range.
        EXPECT_GT(Peak(*c), 0.05f) << name;
        EXPECT_LE(Peak(*c), 1.0f) << name;
    }
}

TEST(SoundBank, MusicLoopsLastEightToSixteenSeconds) {
    for (auto name :
         {SoundBank::kMain1Bgm, SoundBank::kMain2Bgm, SoundBank::kMain3Bgm, SoundBank::kBossBgm}) {
        const ember::AudioClip* c = Bank().Get(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GE(c->length(), 8.0f) << name;
        EXPECT_LE(c->length(), 16.0f) << name;
        EXPECT_GT(Peak(*c), 0.1f) << name;
    }
}

TEST(SoundBank, UnknownNameIsNull) {
    EXPECT_EQ(Bank().Get("Sfx_Nothing"), nullptr);
}

}  // namespace
