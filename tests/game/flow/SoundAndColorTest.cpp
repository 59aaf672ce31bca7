// Music, one-shots, vibration and the theme colours of the controller.
#include "engine/audio/AudioSource.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Returns the name of the one music source whose game object is active, "" when none is, or
// "several" when more than one is. Comparing the result with a track name therefore also proves
// that the other three are switched off. It goes by activation, not by isPlaying or volume.
const char* PlayingTrack(const GameManager& gm) {
    const char* name = "";
    int active = 0;
    for (auto [src, n] : {std::pair{gm.Main1Bgm, "Main1Bgm"}, std::pair{gm.Main2Bgm, "Main2Bgm"},
                          std::pair{gm.Main3Bgm, "Main3Bgm"}, std::pair{gm.BossBgm, "BossBgm"}})
        if (src->gameObject()->activeSelf()) {
            name = n;
            ++active;
        }
    return active > 1 ? "several" : name;
}

TEST_F(GameFixture, TheMenuPlaysTheBossTrackAtHalfPitch) {
    EXPECT_STREQ(PlayingTrack(*gm), "BossBgm");
    EXPECT_FLOAT_EQ(gm->BossBgm->pitch, 0.5f);
    EXPECT_TRUE(gm->BossBgm->isPlaying());
}

TEST_F(GameFixture, AStageTrackAlreadyPlayingGoesOnWhileTheBossTrackStartsOver) {
    gm->PlayMain2Bgm();
    Frames(30);
    // No frame runs between this reading and the second PlayMain2Bgm, so an equal time afterwards
    // means the track was not restarted. The check for a time above 0 keeps a restart from looking
    // the same.
    const float t = gm->Main2Bgm->time();
    ASSERT_GT(t, 0);
    gm->PlayMain2Bgm();
    EXPECT_FLOAT_EQ(gm->Main2Bgm->time(), t);
    EXPECT_STREQ(PlayingTrack(*gm), "Main2Bgm");

    gm->PlayBossBgm();
    Frames(30);
    ASSERT_GT(gm->BossBgm->time(), 0);
    gm->PlayBossBgm();
    EXPECT_FLOAT_EQ(gm->BossBgm->time(), 0);
    EXPECT_STREQ(PlayingTrack(*gm), "BossBgm");
    gm->StopAllBgm();
    EXPECT_STREQ(PlayingTrack(*gm), "");
}

TEST_F(GameFixture, ThemeBackgroundPicksItsTrackAndStageStartResetsPitches) {
    struct {
        StageData::Theme theme;
        const char* track;
    } cases[] = {{StageData::Theme::UnderGround, "Main1Bgm"},
                 {StageData::Theme::Tower, "Main2Bgm"},
                 {StageData::Theme::Sky, "Main3Bgm"}};
    for (const auto& c : cases) {
        // Every pass asks for a pitch of 0.7 first, so the pitch of 1 checked after Start has to
        // come from the stage start and not from the pass before.
        gm->BgmPitchChange(0.7f);
        StageData d = StoryStage(1, {BlockRule(1, 60)});
        d.BackGroundTheme = c.theme;
        gm->DisableEnabledObjects();
        Start(d);
        EXPECT_STREQ(PlayingTrack(*gm), c.track);
        EXPECT_FLOAT_EQ(gm->Main1Bgm->pitch, 1);
        EXPECT_FLOAT_EQ(gm->BossBgm->pitch, 1);
    }
}

TEST_F(GameFixture, PitchedSoundsRestartAtTheCallersPitch) {
    // Emptied so that the four calls below are the only entries, in call order. An entry reads
    // name@pitch, and the pitch is left out when it is 1, as for Sfx_Item.
    mixer->ClearRecentSounds();
    gm->PlayGemSound(0.5f);
    gm->PlayJumpSound(1.2f);
    gm->PlayItemSound(1);
    gm->PlayGameOverSound();
    const std::vector<std::string> s = mixer->RecentSounds();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], "Sfx_Gem@0.5");
    EXPECT_EQ(s[1], "Sfx_Jump@1.2");
    EXPECT_EQ(s[2], "Sfx_Item");
    EXPECT_EQ(s[3], "Sfx_GameOver");
}

TEST_F(GameFixture, VolumesReachEverySource) {
    // The fields alone are not enough: the two setters carry them to the sources. Music and sound
    // get different values, so a mix-up of the two groups would show.
    gm->currentMusicVolume = 0.3f;
    gm->currentSoundVolume = 0;
    gm->SetMusicVolume();
    gm->SetSFXVolume();
    for (auto* s : {gm->Main1Bgm, gm->Main2Bgm, gm->Main3Bgm, gm->BossBgm}) EXPECT_FLOAT_EQ(s->volume, 0.3f);
    for (auto* s : {gm->Sfx, gm->GemSfx, gm->JumpSfx}) EXPECT_FLOAT_EQ(s->volume, 0);
}

TEST_F(GameFixture, OnlyStrongEventsVibrate) {
    // The limit is 1.5 and belongs to the strong side: 1.49 gives no pulse, 1.5 gives one. More
    // strength adds none, as 3.5 still gives one.
    const struct {
        float scale;
        int pulses;
    } cases[] = {{0.1f, 0}, {1.49f, 0}, {1.5f, 1}, {2, 1}, {3.5f, 1}};
    for (const auto& c : cases) {
        const int before = gm->vibrationPulses;
        gm->Vibrate(c.scale, 0.2f);
        EXPECT_EQ(gm->vibrationPulses - before, c.pulses) << c.scale;
    }
}

TEST_F(GameFixture, LongVibrationPulsesEveryTenthOfASecond) {
    // One pulse for each tenth of a second, with a started tenth counting as a whole: 0.05 s gives
    // 1 pulse, 0.3 s gives 3, and 0 gives none.
    const struct {
        float time;
        int pulses;
    } cases[] = {{0, 0}, {0.05f, 1}, {0.3f, 3}, {9.5f, 95}};
    for (const auto& c : cases) {
        const int before = gm->longVibrationPulses;
        // The frames cover one wait more than the pulses need, so a pulse too many would be
        // counted: for 0.3 s they are 4 * 13 + 2 = 54, where three waits take 39.
        gm->LongVibration(c.time, 0.15f, true);
        // Each 0.1 s wait ends in the first frame past it, 13 frames at 121 per second.
        Frames(int(c.time * 10 + 1) * 13 + 2);
        EXPECT_EQ(gm->longVibrationPulses - before, c.pulses) << c.time;
    }
}

TEST_F(GameFixture, StoppingALongVibrationEndsItsPulses) {
    gm->StopLongVibration();  // empty slots: nothing happens
    gm->LongVibration(9.5f, 0.15f, true);
    gm->LongVibration(9.5f, 0.05f, false);
    // Twelve frames are one short of a full wait, so the stop falls in the middle of one. The 121
    // frames after it leave room for nine further waits.
    Frames(12);
    gm->StopLongVibration();
    const int pulses = gm->longVibrationPulses;
    Frames(121);
    EXPECT_EQ(gm->longVibrationPulses, pulses);
}

TEST_F(GameFixture, ThemeColoursComeFromThePaletteByExactName) {
    // The rows build on each other and must keep their order. An unknown name leaves the colour of
    // the row before, so "green" still expects the Green of row two. Player and enemy are looked
    // up separately: in the last row Grey is taken while Black leaves the enemy Green.
    const struct {
        const char* player;
        const char* enemy;
        const ember::ColorGradient* expectPlayer;
        const ember::ColorGradient* expectEnemy;
    } cases[] = {
        {"Blue", "Red", &gm->Blue, &gm->Red},
        {"Green", "Green", &gm->Green, &gm->Green},  // the same for both is allowed
        {"green", "White", &gm->Green, &gm->Green},  // unknown names keep the colours as they were
        {"Grey", "Black", &gm->Grey, &gm->Green},
    };
    for (const auto& c : cases) {
        gm->playerColorData = c.player;
        gm->enemyColorData = c.enemy;
        gm->SetAllColor();
        EXPECT_EQ(gm->PlayerColor.min, c.expectPlayer->min) << c.player;
        EXPECT_EQ(gm->PlayerColor.max, c.expectPlayer->max) << c.player;
        EXPECT_EQ(gm->EnemyColor.min, c.expectEnemy->min) << c.enemy;
    }
}

}  // namespace

namespace emberstep::testing {
namespace {

TEST_F(GameFixture, FirstLaunchPaintsTheHeroBlueAndTheEnemiesRedWithStarterUpgrades) {
    EXPECT_EQ(gm->playerColorData, "Blue");
    EXPECT_EQ(gm->enemyColorData, "Red");
    EXPECT_EQ(gm->PlayerColor.min, gm->Blue.min);
    EXPECT_EQ(gm->EnemyColor.max, gm->Red.max);
    EXPECT_EQ(gm->healthData, 3);
    EXPECT_EQ(gm->powerData, 1);
    EXPECT_EQ(gm->specialData, 0);
    EXPECT_EQ(gm->flyingData, 0);
    EXPECT_EQ(gm->stageData, 1);
    EXPECT_EQ(gm->starDatas.size(), 999u);
}

}  // namespace
}  // namespace emberstep::testing
