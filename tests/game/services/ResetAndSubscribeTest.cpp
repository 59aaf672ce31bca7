// The progress reset (eleven presses, the restart through the reset scene, the
// flags it keeps) and the one-time social reward paid after 5 s of real time.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/meta/ResetUI.h"
#include "game/meta/ServiceNames.h"
#include "game/meta/SubscribeUI.h"
#include "tests/game/services/ServicesFixture.h"

namespace emberstep::testing {
namespace {

using ResetTest = ServicesFixture;
using SubscribeTest = ServicesFixture;

// Calls the reset and reward handlers directly and steps the scene frame by frame to check what
// each has done at a given time. The helper switches the reset window off and on again, so it
// counts as newly opened even if it was open, and that starts the press count over. Both actions
// run on over many frames after the press, so the tests look at the state before, during and after
// the wait. The reset ends in a scene change, after which the GameManager must be fetched again.
ResetUI* OpenReset(GameManager* gm) {
    gm->ResetUI->SetActive(false);
    gm->ResetUI->SetActive(true);
    return gm->ResetUI->GetComponent<ResetUI>();
}

TEST_F(ResetTest, TenPressesThenReopeningCountsAfresh) {
    ResetUI* r = OpenReset(gm);
    for (int i = 0; i < 10; ++i) r->ClickReset();
    EXPECT_EQ(r->SureCount, 10);
    r = OpenReset(gm);
    r->ClickReset();
    // This is the eleventh press in all but the first since reopening, so it must not set off the
    // reset.
    EXPECT_EQ(r->SureCount, 1);
    EXPECT_EQ(r->phase(), ResetUI::Phase::Idle);
}

TEST_F(ResetTest, TheEleventhPressResetsKeepingTheListedFlags) {
    // Progress of every kind, and every value the reset leaves alone.
    gm->gemData = 5000;
    gm->stageData = 12;
    gm->starDatas[0] = 3;
    gm->healthData = 7;
    gm->powerData = 4;
    gm->playerColorData = "Green";
    gm->enemyColorData = "Purple";
    gm->easyScoreData = 20000;
    gm->hardModeSwitched = true;
    gm->Subscribed = true;
    gm->GuardianBossReward = true;
    gm->CopyBossReward = true;
    gm->bonusCoolDownData = 3;
    gm->extrasButtonData = 1;
    gm->subscribeButtonData = 1;
    gm->speicialTutorialData = true;
    gm->RunGems = 80;
    gm->Save();
    // Written straight to the settings store and not through the game's record, to show that the
    // reset does not wipe the whole store.
    services().settings().SetFloat(settings_key::MusicVolume, 0.3f);
    // Taken after the changes above, so the kept fields are compared with values set here and not
    // with first-launch ones.
    const SaveData before = *gm->MigrateData(false);

    ResetUI* r = OpenReset(gm);
    for (int i = 0; i < 10; ++i) r->ClickReset();
    EXPECT_EQ(r->phase(), ResetUI::Phase::Idle);
    r->ClickReset();
    Frames(1);
    EXPECT_EQ(r->phase(), ResetUI::Phase::Shaking);
    for (ember::Button* b : r->Buttons) EXPECT_FALSE(b->IsInteractable());
    r->ClickReset();  // a press once it runs starts nothing
    // Together with the frame above this makes 497 frames, about 4.1 seconds: the record is
    // rewritten by then, but the scene has not changed yet.
    Seconds(4.1f);
    EXPECT_EQ(r->phase(), ResetUI::Phase::Rewritten);
    Seconds(1.5f);
    EXPECT_EQ(scene->sceneIndex(), scenes::kReset);
    Seconds(3.6f);
    ASSERT_EQ(scene->sceneIndex(), scenes::kGame);

    // The old GameManager went with its scene, and the record is now read from the one built after
    // the restart.
    gm = GameManager::instance;
    const SaveData after = *gm->MigrateData(false);
    EXPECT_EQ(after.Obs_gemData, 0);
    EXPECT_EQ(after.Obs_stageData, SaveData::kFirstStage);
    EXPECT_EQ(after.Obs_starDatas, std::vector<int32_t>(SaveData::kStarSlots, 0));
    EXPECT_EQ(after.Obs_healthData, SaveData::kFirstHealth);
    EXPECT_EQ(after.Obs_powerData, SaveData::kFirstPower);
    EXPECT_EQ(after.playerColorData, "Blue");
    EXPECT_EQ(after.enemyColorData, "Red");
    EXPECT_EQ(after.Obs_easyScoreData, 0);
    EXPECT_EQ(gm->TotalStars, 0);
    // Kept as they were.
    EXPECT_EQ(after.Obs_alterStorySwitched, before.Obs_alterStorySwitched);
    EXPECT_EQ(after.Obs_Subscribed, before.Obs_Subscribed);
    EXPECT_EQ(after.Obs_GuardianBossReward, before.Obs_GuardianBossReward);
    EXPECT_EQ(after.Obs_CopyBossReward, before.Obs_CopyBossReward);
    EXPECT_EQ(after.Obs_bonusCoolDownData, before.Obs_bonusCoolDownData);
    EXPECT_EQ(after.extrasButtonData, before.extrasButtonData);
    EXPECT_EQ(after.subscribeButtonData, before.subscribeButtonData);
    EXPECT_EQ(after.speicialTutorialData, before.speicialTutorialData);
    EXPECT_EQ(after.Obs_Gems, before.Obs_Gems);
    EXPECT_FLOAT_EQ(services().settings().GetFloat(settings_key::MusicVolume), 0.3f);

    // The social reward taken before cannot be taken again.
    gm->SubscribeUI->SetActive(true);
    gm->SubscribeUI->GetComponent<SubscribeUI>()->SubscribeReward();
    // Longer than the five-second wait, so a reward wrongly granted again would have reached the
    // gems by now.
    Seconds(5.5f);
    EXPECT_EQ(gm->gemData, 0);
}

TEST_F(SubscribeTest, TheRewardIsPaidOnceAfterFiveSecondsOfRealTime) {
    gm->gemData = 100;
    gm->Save();
    gm->SubscribeUI->SetActive(true);
    auto* s = gm->SubscribeUI->GetComponent<SubscribeUI>();
    // Paused: game time stands still, real time runs on.
    scene->time.timeScale = 0;
    s->SubscribeReward();
    // The second call comes while the first is still waiting. If it started a wait of its own, the
    // gems would end at 1100 instead of 600.
    s->SubscribeReward();
    Frames(1);
    EXPECT_TRUE(gm->Subscribed);
    EXPECT_FALSE(Stored().Obs_Subscribed) << "the flag is stored with the gems, not before";
    for (ember::Button* b : s->BackButtons) EXPECT_FALSE(b->IsInteractable());
    // The window closing does not stop the wait.
    gm->SubscribeUI->SetActive(false);
    // With the frame above, 582 frames or about 4.81 seconds have passed, just short of the
    // payment. The next 0.4 seconds add 48 frames and reach about 5.21, so the 500 gems fall
    // between the two checks.
    Seconds(4.8f);
    EXPECT_EQ(gm->gemData, 100);
    Seconds(0.4f);
    EXPECT_EQ(gm->gemData, 600);
    EXPECT_EQ(gm->gemCurrencyText->text, "600");
    EXPECT_TRUE(Stored().Obs_Subscribed);
    EXPECT_EQ(Stored().Obs_gemData, 600);
    // Long enough for a second payment to show, had one been pending.
    Seconds(6);
    EXPECT_EQ(gm->gemData, 600);

    // Opening the window again must show the subscribed state and give back the buttons that were
    // locked during the wait.
    gm->SubscribeUI->SetActive(true);
    for (ember::Button* b : s->BackButtons) EXPECT_TRUE(b->IsInteractable());
    for (ember::GameObject* g : s->BeforeSub) EXPECT_FALSE(g->activeSelf());
    for (ember::GameObject* g : s->AfterSub) EXPECT_TRUE(g->activeSelf());
}

}  // namespace
}  // namespace emberstep::testing
