/*
 * Checks the mixer by rendering known clips and reading the samples back. Constant clips turn gain
 * into a plain number, and ramps turn a sample into the clip position it came from. With an
 * offline device sound moves only when a test calls Render or Advance; with the null device it
 * moves with the scene's frames and nothing is mixed. Sources stand on scene objects, so switching
 * off or destroying an object has to reach its voices too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Scene.h"

using namespace ember;

namespace {

// A flat clip: its output equals value times gain at whichever frame is read, even between
// samples.
AudioClip Constant(std::string name, float value, int frames) {
    AudioClip c;
    c.name = std::move(name);
    c.samples.assign(size_t(frames), value);
    return c;
}

// sample i = i / 10000: linear, so interpolation at any position is exact (within float),
// and small enough to stay under the soft clip.
AudioClip Ramp(std::string name, int frames) {
    AudioClip c;
    c.name = std::move(name);
    for (int i = 0; i < frames; ++i) c.samples.push_back(float(i) / 10000.0f);
    return c;
}

// A scene with a mixer that only moves when the test renders.
struct MixerFixture : ::testing::Test {
    Scene scene;
    Mixer* mixer = scene.AddSystem<Mixer>(MixerDef{MixerDef::Device::Offline});
    std::vector<float> out;

    AudioSource* Source(const AudioClip* clip = nullptr, const char* name = "source") {
        auto* s = scene.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
    // Renders `frames` and returns the left channel (right is checked equal for mono clips).
    std::vector<float> Left(int frames) {
        // Output is interleaved stereo, so frame i has its left sample at 2i and its right at 2i +
        // 1.
        out.assign(size_t(frames) * 2, 0.0f);
        mixer->Render(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            left.push_back(out[size_t(2 * i)]);
            EXPECT_EQ(out[size_t(2 * i)], out[size_t(2 * i + 1)]) << "frame " << i;
        }
        return left;
    }
};

// Clip a covers frames 0 to 299 and b, started after the first 100, covers 100 to 399. The middle
// block therefore holds 0.25 + 0.125 = 0.375 to its last frame, and after 400 rendered frames both
// voices are gone.
TEST_F(MixerFixture, OneShotsOnOneSourceOverlapAndSum) {
    const AudioClip a = Constant("a", 0.25f, 300);
    const AudioClip b = Constant("b", 0.125f, 300);
    AudioSource* sfx = Source();
    sfx->PlayOneShot(&a);
    auto first = Left(100);
    sfx->PlayOneShot(&b);
    auto both = Left(200);
    auto last = Left(100);
    EXPECT_FLOAT_EQ(first[50], 0.25f);
    EXPECT_FLOAT_EQ(both[0], 0.375f);
    EXPECT_FLOAT_EQ(both[199], 0.375f);
    EXPECT_FLOAT_EQ(last[10], 0.125f);  // a has ended, b goes on
    EXPECT_EQ(mixer->activeVoices(), 0);
}

struct GainCase {
    const char* what;
    bool music;
    float musicMaster, effectMaster, sourceVolume, oneShotScale;
    float expected;
};

class MixerGain : public MixerFixture, public ::testing::WithParamInterface<GainCase> {};

// For the third row the gain is 0.5 * 0.5 * 0.5 = 0.125, so the 0.5 clip reads 0.0625. The source
// volume is held to one, but a one-shot scale of 1.5 passes through. The music row keeps the
// effect master at zero, so applying the wrong master would read as silence.
TEST_P(MixerGain, OneShotLevelIsMasterTimesSourceTimesScale) {
    const GainCase& c = GetParam();
    const AudioClip clip = Constant("dc", 0.5f, 64);
    mixer->SetMusicVolume(c.musicMaster);
    mixer->SetEffectVolume(c.effectMaster);
    AudioSource* s = Source();
    s->music = c.music;
    s->volume = c.sourceVolume;
    s->PlayOneShot(&clip, c.oneShotScale);
    EXPECT_NEAR(Left(32)[16], 0.5f * c.expected, 1e-6f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MixerGain,
    ::testing::Values(GainCase{"all at one", false, 1, 1, 1, 1, 1},
                      GainCase{"effect master", false, 1, 0.5f, 1, 1, 0.5f},
                      GainCase{"master x source x scale", false, 1, 0.5f, 0.5f, 0.5f, 0.125f},
                      GainCase{"scale above one", false, 1, 0.5f, 0.5f, 1.5f, 0.375f},
                      GainCase{"effects off silence any scale", false, 1, 0, 1, 3, 0},
                      GainCase{"music uses its own master", true, 0.25f, 0, 1, 1, 0.25f},
                      GainCase{"source volume is clamped to one", false, 1, 1, 2, 1, 1}));

TEST_F(MixerFixture, MainSoundFollowsVolumeChangesWhilePlaying) {
    const AudioClip clip = Constant("dc", 0.5f, 48000);
    AudioSource* s = Source(&clip);
    s->loop = true;
    s->Play();
    EXPECT_FLOAT_EQ(Left(64)[10], 0.5f);
    s->volume = 0.5f;
    s->Apply();
    Left(64);  // the change ramps over one buffer
    EXPECT_FLOAT_EQ(Left(64)[10], 0.25f);
}

class MixerPitch : public MixerFixture, public ::testing::WithParamInterface<float> {};

// Output frame k reads the clip at position k * pitch, and on a ramp the value names that
// position: frame 7 at pitch 0.25 reads 1.75, giving 0.000175. The farthest read is 499 * 2 = 998,
// well inside the 4000 samples, so the clip does not end here.
TEST_P(MixerPitch, ResamplesByLinearInterpolation) {
    const float pitch = GetParam();
    const AudioClip ramp = Ramp("ramp", 4000);
    AudioSource* s = Source(&ramp);
    s->pitch = pitch;
    s->Play();
    auto left = Left(500);
    for (int k : {0, 1, 7, 101, 499})
        EXPECT_NEAR(left[size_t(k)], float(k) * pitch / 10000.0f, 1e-6f) << "frame " << k;
    EXPECT_NEAR(s->time(), 500.0f * pitch / 48000.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MixerPitch, ::testing::Values(0.25f, 0.5f, 1.0f, 1.5f, 2.0f));

// Play replaces the source's main sound, unlike PlayOneShot, which adds a voice. The old sound
// fades over kDeclickFrames, so samples are checked from there on; frame k then reads 2k / 10000,
// as the new sound advances two samples a frame.
TEST_F(MixerFixture, PlayAgainAtNewPitchCutsThePreviousSoundOfTheSource) {
    const AudioClip ramp = Ramp("ramp", 48000);
    AudioSource* jump = Source(&ramp);
    jump->Play();
    Left(1000);
    jump->pitch = 2;
    jump->Play();
    auto left = Left(400);
    // After the short fade of the old sound only the new one is heard, from its start.
    for (int k = Mixer::kDeclickFrames; k < 400; k += 37)
        EXPECT_NEAR(left[size_t(k)], 2.0f * float(k) / 10000.0f, 1e-6f);
    EXPECT_EQ(mixer->activeVoices(), 1);
    EXPECT_TRUE(jump->isPlaying());
}

TEST_F(MixerFixture, LoopWrapsAndInterpolatesAcrossTheSeam) {
    const AudioClip ramp = Ramp("ramp", 100);
    AudioSource* s = Source(&ramp);
    s->loop = true;
    s->Play();
    // With 100 samples, output frame 234 reads sample 34 after two wraps, and frame 100 is back at
    // sample 0.
    auto left = Left(250);
    EXPECT_FLOAT_EQ(left[99], 0.0099f);
    EXPECT_FLOAT_EQ(left[100], 0.0f);
    EXPECT_FLOAT_EQ(left[234], 0.0034f);
    EXPECT_TRUE(s->isPlaying());

    // Between the last frame and the first, a looping clip blends toward frame 0.
    s->pitch = 0.5f;
    s->SetTime(99.0f / 48000.0f);
    s->Apply();
    auto seam = Left(4);
    // Frame 1 sits at position 99.5, halfway from 0.0099 to sample 0, which is 0.00495; frame 2
    // reaches 100 and wraps to zero.
    EXPECT_NEAR(seam[1], 0.00495f, 1e-6f);
    EXPECT_NEAR(seam[2], 0.0f, 1e-6f);
}

TEST_F(MixerFixture, ClipWithoutLoopEndsAndFreesItsVoice) {
    const AudioClip clip = Constant("dc", 0.5f, 100);
    AudioSource* s = Source(&clip);
    s->Play();
    auto left = Left(200);
    EXPECT_FLOAT_EQ(left[98], 0.5f);
    EXPECT_FLOAT_EQ(left[150], 0.0f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(MixerFixture, PauseHoldsThePositionAndStopSilencesOneShotsToo) {
    const AudioClip ramp = Ramp("ramp", 48000);
    const AudioClip dc = Constant("dc", 0.25f, 48000);
    AudioSource* s = Source(&ramp);
    s->Play();
    Left(300);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(Left(50)[10], 0.0f);
    s->UnPause();
    // The pause held sample 300, worth 0.03: the 50 silent frames did not move the position.
    EXPECT_NEAR(Left(1)[0], 0.03f, 1e-6f);

    s->PlayOneShot(&dc);
    s->Stop();
    // A stopped sound fades over kDeclickFrames, so silence is checked after them.
    auto left = Left(Mixer::kDeclickFrames + 10);
    EXPECT_FLOAT_EQ(left[size_t(Mixer::kDeclickFrames) + 5], 0.0f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(MixerFixture, MusicObjectPlaysFromTheStartEachTimeItIsActivated) {
    const AudioClip song = Ramp("Song", 48000);
    AudioSource* bgm = Source(&song, "Bgm");
    bgm->music = true;
    bgm->loop = true;
    bgm->playOnEnable = true;
    // playOnEnable was set after the source was already enabled, so the object goes off and on to
    // trigger it.
    bgm->gameObject()->SetActive(false);
    bgm->gameObject()->SetActive(true);
    EXPECT_TRUE(bgm->isPlaying());
    Left(480);
    EXPECT_NEAR(bgm->time(), 0.01f, 1e-6f);

    bgm->gameObject()->SetActive(false);
    EXPECT_FALSE(bgm->isPlaying());
    bgm->Play();  // an inactive source cannot start
    EXPECT_FALSE(bgm->isPlaying());
    bgm->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(bgm->time(), 0.0f);
    EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(MixerFixture, ManyOneShotsStealOneShotsNotTheMusic) {
    const AudioClip song = Constant("Song", 0.01f, 48000);
    const AudioClip hit = Constant("Hit", 0.001f, 48000);
    AudioSource* bgm = Source(&song, "Bgm");
    bgm->music = true;
    bgm->Play();
    AudioSource* sfx = Source();
    // With the music this asks for 11 voices more than there are. Each extra shot has to take its
    // voice from an earlier shot and leave the music alone.
    for (int i = 0; i < Mixer::kMaxVoices + 10; ++i) sfx->PlayOneShot(&hit);
    EXPECT_EQ(mixer->activeVoices(), Mixer::kMaxVoices);
    EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(MixerFixture, LoudSumBendsBelowFullScaleInsteadOfClipping) {
    const AudioClip dc = Constant("dc", 0.5f, 64);
    AudioSource* s = Source();
    // Four voices of 0.5 add up to 2.0, twice full scale. The result must lie above the knee,
    // where the bend starts, and still under 1.
    for (int i = 0; i < 4; ++i) s->PlayOneShot(&dc);
    const float v = Left(8)[4];
    EXPECT_GT(v, Mixer::kSoftClipKnee);
    EXPECT_LT(v, 1.0f);
}

TEST_F(MixerFixture, DumpShowsTheMusicWithItsPitchAndTheLatestSounds) {
    const AudioClip song = Constant("BossBgm", 0.1f, 48000);
    const AudioClip gem = Constant("Sfx_Gem", 0.1f, 480);
    const AudioClip item = Constant("Sfx_Item", 0.1f, 480);
    AudioSource* bgm = Source(&song, "BossBgm");
    bgm->music = true;
    bgm->pitch = 0.5f;
    AudioSource* sfx = Source(nullptr, "Sfx");
    AudioSource* gemSfx = Source(&gem, "GemSfx");
    auto* vibrator = scene.AddSystem<Vibrator>(false);

    nlohmann::json quiet;
    scene.Dump(quiet);
    EXPECT_TRUE(quiet["music"].is_null());
    EXPECT_TRUE(quiet["lastSounds"].empty());

    bgm->Play();
    sfx->PlayOneShot(&item, 0.45f);
    gemSfx->pitch = 0.25f;
    gemSfx->Play();
    vibrator->Pulse();
    nlohmann::json dump;
    scene.Dump(dump);
    EXPECT_EQ(dump["music"]["name"], "BossBgm");
    EXPECT_EQ(dump["music"]["source"], "BossBgm");
    EXPECT_FLOAT_EQ(dump["music"]["pitch"].get<float>(), 0.5f);
    // Sounds are listed oldest first, and a pitch other than one is added after an @. The
    // one-shot's scale of 0.45 does not show, and the music is kept out of the list.
    EXPECT_EQ(dump["lastSounds"], nlohmann::json::array({"Sfx_Item", "Sfx_Gem@0.25"}));
    EXPECT_EQ(dump["vibrations"], 1);
    EXPECT_EQ(dump["audio"]["device"], "offline");
}

TEST_F(MixerFixture, RecentSoundsKeepOnlyTheLatest) {
    Scene other;
    // The last number limits the list to three names, so of five sounds s0 and s1 drop out.
    auto* small = other.AddSystem<Mixer>(MixerDef{MixerDef::Device::Offline, 512, 3});
    std::vector<AudioClip> clips;
    // The clips are all made before the first is played, as growing the vector could move them
    // after their addresses were handed out.
    for (int i = 0; i < 5; ++i) clips.push_back(Constant("s" + std::to_string(i), 0, 10));
    auto* s = other.CreateObject("sfx")->AddComponent<AudioSource>();
    for (auto& c : clips) s->PlayOneShot(&c);
    EXPECT_EQ(small->RecentSounds(), (std::vector<std::string>{"s2", "s3", "s4"}));
}

// The 0.75 s clip is still playing after the first half second and past its end after the second,
// though timeScale is zero by then.
TEST(NullMixer, VoicesAdvanceWithTheFramesRealTime) {
    Scene scene;
    scene.AddSystem<Mixer>(MixerDef{MixerDef::Device::Null});
    const AudioClip clip = Constant("dc", 0.5f, 36000);  // 0.75 s
    auto* s = scene.CreateObject("sfx")->AddComponent<AudioSource>();
    s->clip = &clip;
    s->Play();
    scene.Frame(0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    scene.time.timeScale = 0;  // a paused game still hears its sounds end
    scene.Frame(0.5f);
    EXPECT_FALSE(s->isPlaying());
}

TEST(NullMixer, SourceDestroyedWhilePlayingLeavesNoVoiceBehind) {
    Scene scene;
    auto* mixer = scene.AddSystem<Mixer>(MixerDef{MixerDef::Device::Offline});
    const AudioClip clip = Constant("dc", 0.5f, 48000);
    auto* obj = scene.CreateObject("sfx");
    auto* s = obj->AddComponent<AudioSource>();
    s->clip = &clip;
    s->loop = true;
    s->Play();
    s->PlayOneShot(&clip);
    scene.DestroyImmediate(obj);
    // Nothing may read the clip once its source is gone.
    EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST(NullMixer, MixesNothingWhileItsVoicesMoveOn) {
    Scene scene;
    Mixer* mixer = scene.AddSystem<Mixer>(MixerDef{MixerDef::Device::Null});
    const AudioClip clip = Constant("dc", 0.5f, 48000);
    auto* s = scene.CreateObject("sfx")->AddComponent<AudioSource>();
    s->clip = &clip;
    s->loop = true;
    s->Play();
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 121.0f);
    // A frame is worth 48000 / 121 = 396.7 samples, not a whole number; the tolerance of 1e-4 s is
    // about five samples and leaves room for rounding.
    EXPECT_NEAR(s->time(), 10.0f / 121.0f, 1e-4f);
    EXPECT_EQ(mixer->framesMixed(), 0u);
}

// Moving voices on unheard must leave them exactly where mixing would: loops that
// wrap, pitches between samples, one-shots that end and cut sounds fading out.
TEST(NullMixer, AdvanceLeavesVoicesWhereMixingWould) {
    struct Row {
        const char* name;
        bool loop;
        float pitch;
        bool cut;  // stopped halfway, so the voice fades out
    } rows[] = {
        {"plain", false, 1.0f, false},
        {"loop at an odd pitch", true, 0.73f, false},
        {"past its end", false, 1.9f, false},
        {"cut while looping", true, 1.3f, true},
    };
    const AudioClip clip = Ramp("ramp", 700);
    // Two offline mixers get the same source and the same calls, then one renders while the other
    // only advances. Blocks of 397 frames put the ends inside a block: the plain clip of 700 ends
    // in the second, and at pitch 1.9 the end comes in the first, since 397 * 1.9 = 754.
    for (const Row& r : rows) {
        Scene mixed, silent;
        Mixer* a = mixed.AddSystem<Mixer>(MixerDef{MixerDef::Device::Offline});
        Mixer* b = silent.AddSystem<Mixer>(MixerDef{MixerDef::Device::Offline});
        AudioSource* sa = mixed.CreateObject("s")->AddComponent<AudioSource>();
        AudioSource* sb = silent.CreateObject("s")->AddComponent<AudioSource>();
        std::vector<float> out(2 * 397);
        for (AudioSource* s : {sa, sb}) {
            s->clip = &clip;
            s->loop = r.loop;
            s->pitch = r.pitch;
            s->Play();
            s->PlayOneShot(&clip);
        }
        for (int frame = 0; frame < 6; ++frame) {
            // Stopping before the fourth block makes the fade itself run once mixed and once
            // unheard.
            if (r.cut && frame == 3) {
                sa->Stop();
                sb->Stop();
            }
            a->Render(out.data(), 397);
            b->Advance(397);
            // Compared exactly, so both paths must step the position to the very same value.
            EXPECT_EQ(sa->time(), sb->time()) << r.name << " frame " << frame;
            EXPECT_EQ(sa->isPlaying(), sb->isPlaying()) << r.name << " frame " << frame;
            EXPECT_EQ(a->activeVoices(), b->activeVoices()) << r.name << " frame " << frame;
        }
    }
}

}  // namespace
