// Bonus runs (cool-down, the 90-second timer, the goal at time-out) and endless
// runs (picks per batch from the pressed difficulty, stars, purchase).
#include <algorithm>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "tests/game/select/SelectFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Drives bonus and endless runs the way a player does, by pressing named buttons in a real scene,
// then reads the outcome from the game manager's fields, the windows, the recent sounds and the
// dumped state. The bonus tests share this fixture, which unlocks the story up to stage 20 and
// opens chapter 1, so stage 5 can be pressed at once. Each of them sets the cool-down it needs
// before the press, because the press decides between starting and resting. The endless tests use
// the plain select fixture and open the difficulty window themselves after changing the record.
struct BonusFixture : SelectFixture {
    Stages* bonus = nullptr;
    void SetUp() override {
        SelectFixture::SetUp();
        bonus = FindChapterStage(scene, 1, 5);
        ASSERT_NE(bonus, nullptr);
        ASSERT_EQ(bonus->StageType, StageData::Type::Bonus);
        gm->stageData = 20;
        Chapter(1)->ClickChapter();
    }
};

TEST_F(BonusFixture, ARestingBonusStageSaysHowManyClearsAreLeftAndDoesNotStart) {
    gm->bonusCoolDownData = 3;
    ASSERT_TRUE(Click("StageButton5"));
    EXPECT_TRUE(Shown(gm->BonusUI));
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready);
    // The refused press remembers the resting stage here, while a run that starts leaves this
    // field null.
    EXPECT_EQ(gm->currentBonusStage, bonus);
    EXPECT_EQ(gm->bonusCoolDownData, 3);
    const std::string info = gm->BonusInfoText->text;
    // A leftover "{[" would mean that a parameter of the text was not filled in.
    EXPECT_EQ(info.find("{["), std::string::npos) << info;
    EXPECT_NE(info.find("3 more"), std::string::npos) << info;
    // The range ends at stageData, 20, and begins five below it, at 15.
    EXPECT_NE(info.find("from 15 to 20"), std::string::npos) << info;
    EXPECT_FALSE(gm->ADButtonForBonusTime->activeSelf());
}

// Zero and negative cool-downs both count as rested.
class RestedBonus : public BonusFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RestedBonus, StartsAndRestsForFiveRuns) {
    gm->bonusCoolDownData = GetParam();
    // Opening the chapter in SetUp may have played sounds, so the list is emptied to make entry 0
    // the press's own.
    mixer->ClearRecentSounds();
    ASSERT_TRUE(Click("StageButton5"));
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Bonus);
    EXPECT_EQ(gm->currentStage, bonus);
    EXPECT_EQ(gm->currentBonusStage, nullptr);
    // The cool-down is set when the run starts, not when it ends. It is assigned and not added to:
    // from -3 it becomes 5, not 2.
    EXPECT_EQ(gm->bonusCoolDownData, GameManager::kBonusCoolDownRuns);
    EXPECT_EQ(Sounds().at(0), "Sfx_Gem@0.5");
}

INSTANTIATE_TEST_SUITE_P(CoolDown, RestedBonus, ::testing::Values(0, -3));

TEST_F(BonusFixture, TheCommandLineKeepsTheCoolDownToo) {
    gm->bonusCoolDownData = 2;
    std::string error;
    // A refusal returns false with the reason in error and leaves the game in Ready, so the same
    // call can succeed below once the cool-down is 0.
    EXPECT_FALSE(StartStageFromCommandLine(scene, "story:5", error));
    EXPECT_NE(error.find("opens again after 2 more"), std::string::npos) << error;
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready);
    gm->bonusCoolDownData = 0;
    ASSERT_TRUE(StartStageFromCommandLine(scene, "story:5", error)) << error;
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Bonus);
    EXPECT_EQ(gm->bonusCoolDownData, GameManager::kBonusCoolDownRuns);
}

// Five clears among the newest stages after a bonus run light the bonus again; an
// older stage's clear does not count.
TEST_F(BonusFixture, FiveRecentClearsAfterABonusRunLightItAgain) {
    gm->bonusCoolDownData = 0;
    ASSERT_TRUE(Click("StageButton5"));
    ASSERT_EQ(gm->bonusCoolDownData, 5);
    // Books a clear without playing the stage: mode and level are set by hand and the winning
    // result is shown and applied. The mode must be set each time, since the press above left the
    // game in Bonus.
    auto clear = [&](int level) {
        gm->CurrentGameMode = GameMode::Story;
        gm->Level = level;
        gm->ShowResult(true);
        gm->ClickApplyResult(false);
    };
    clear(3);  // far below stage 20: no count
    EXPECT_EQ(gm->bonusCoolDownData, 5);
    // The same stage counts each time it is cleared, so four clears of 16 take the cool-down from
    // 5 to 1.
    for (int i = 0; i < 4; ++i) clear(16);
    // The light is refreshed here before it is read.
    Chapter(1)->SetChapterStages();
    EXPECT_FALSE(bonus->Light->activeSelf()) << "one more to go";
    // 15 is the lowest stage that still counts while stageData is 20, and it takes the last step
    // from 1 to 0.
    clear(15);
    EXPECT_EQ(gm->bonusCoolDownData, 0);
    Chapter(1)->SetChapterStages();
    EXPECT_TRUE(bonus->Light->activeSelf());
}

// Frames of a twentieth of a second: the timer counts game time, whatever the frame.
constexpr float kStep = 0.05f;

TEST_F(BonusFixture, TheTimerRunsNinetySecondsWithTheMusicRisingThenBringsTheGoal) {
    ASSERT_TRUE(Click("StageButton5"));
    gm->GameStart();
    PinHero();
    // Adding a half rounds the quotient, so float error cannot cost a frame: run(1) is 20 frames
    // and run(kStep) is one.
    auto run = [&](float seconds) {
        for (int i = 0, n = int(seconds / kStep + 0.5f); i < n; ++i) scene.Frame(kStep);
    };
    run(kStep);
    EXPECT_EQ(gm->remainingTime, 89) << "the first second is taken at once";
    // Each tick raises the pitch by 0.005, so the 90 ticks end at 1 + 0.45 = 1.45.
    EXPECT_FLOAT_EQ(gm->Main1Bgm->pitch, 1.005f);
    run(1);
    EXPECT_EQ(gm->remainingTime, 88);
    EXPECT_FLOAT_EQ(gm->Main1Bgm->pitch, 1.01f);
    EXPECT_FALSE(gm->clearSoul->activeSelf());
    // The hero is moved before time runs out, to a spot the goal can be recognised by when it
    // appears there.
    PutHero(2.5f, 7);
    run(87);
    EXPECT_EQ(gm->remainingTime, 1);
    EXPECT_FALSE(gm->clearSoul->activeSelf());
    // Stepping frame by frame stops right on the last tick, before later frames can change the
    // goal. The limit of 100 frames makes a stuck timer fail instead of looping forever.
    for (int frames = 0; gm->remainingTime > 0 && frames < 100; ++frames) scene.Frame(kStep);
    EXPECT_FLOAT_EQ(gm->Main1Bgm->pitch, 1.45f);
    EXPECT_TRUE(gm->clearSoul->activeSelf());
    const ember::Vec3 goal = gm->clearSoul->transform()->position();
    EXPECT_FLOAT_EQ(goal.x, 2.5f);
    EXPECT_FLOAT_EQ(goal.y, 7);
    EXPECT_EQ(gm->mapRepeatAmount, 0);
    EXPECT_FALSE(gm->IsInvoking("BonusTimeInvoke"));
    // The hero is on the goal: the stage clear plays and the results follow.
    run(10);
    EXPECT_EQ(gm->remainingTime, 0) << "the timer stops at zero";
    EXPECT_TRUE(Shown(gm->ResultUI));
    EXPECT_EQ(Dump()["resultPanel"]["titleTerm"], "GameOverBonus");
}

TEST_F(BonusFixture, ADefeatedHeroStopsTheTimerOnItsNextTick) {
    ASSERT_TRUE(Click("StageButton5"));
    gm->GameStart();
    for (int i = 0; i < 100; ++i) scene.Frame(kStep);  // five seconds
    // Six ticks in five seconds, one at once and five more: 90 - 6 = 84.
    ASSERT_EQ(gm->remainingTime, 84);
    hero()->SetActive(false);
    // Two seconds leave room for two ticks, but the first one finds the hero inactive, still takes
    // its second and cancels the repeat.
    for (int i = 0; i < 40; ++i) scene.Frame(kStep);
    EXPECT_EQ(gm->remainingTime, 83) << "one more tick, then no more";
    EXPECT_FALSE(gm->IsInvoking("BonusTimeInvoke"));
    EXPECT_FALSE(gm->clearSoul->activeSelf()) << "no goal for a hero who is gone";
}

// ---- endless ----

std::vector<Stages*> PoolOf(GameManager& gm, int level) {
    // The manager's EndlessStages are the difficulty buttons, and each button has a list of the
    // same name that holds its pool.
    for (Stages* d : gm.EndlessStages)
        if (d->Level == level) return d->EndlessStages;
    return {};
}

bool InPool(const std::vector<Stages*>& pool, const Stages* s) {
    return std::find(pool.begin(), pool.end(), s) != pool.end();
}

TEST_F(SelectFixture, EndlessRunsPickEveryBatchFromThePressedDifficultyOnly) {
    gm->ClickDifficultySelectButton();
    EXPECT_EQ(gm->endlessButtonData, 1) << "the first visit is remembered";
    const std::vector<Stages*> normal = PoolOf(*gm, 2);
    // With a single stage in the pool, the check for a change of stage at the end could not pass.
    ASSERT_GE(normal.size(), 2u);
    ASSERT_TRUE(Click("NormalButton"));
    ASSERT_EQ(gm->CurrentGameMode, GameMode::Endless);
    EXPECT_EQ(gm->selectedEndlessStages, normal);
    EXPECT_TRUE(InPool(normal, gm->currentStage));
    EXPECT_EQ(gm->Level, 2) << "the run books its score as Normal";
    gm->GameStart();
    PinHero();
    std::set<const Stages*> picked{gm->currentStage};
    for (int batch = 0; batch < 12; ++batch) {
        // Passing the cached height makes the next frame build a new batch, and with it a new
        // pick.
        PutHero(0, gm->nextLevelHeightCache + 1);
        Frames(1);
        ASSERT_TRUE(InPool(normal, gm->currentStage)) << batch;
        EXPECT_EQ(gm->Level, 2);
        // The speed has to follow the stage picked for this batch, not the one the run began with.
        EXPECT_FLOAT_EQ(gm->auroraSpeed, gm->currentStage->AuroraSpeed);
        picked.insert(gm->currentStage);
    }
    // Twelve batches from the loop and at least one from the start.
    EXPECT_GE(gm->batchesMade, 13);
    EXPECT_GE(picked.size(), 2u) << "twelve picks from a pool of " << normal.size() << " never changed stage";
}

struct StarCase {
    float best;
    int stars;
};

class EndlessStars : public SelectFixture, public ::testing::WithParamInterface<StarCase> {};

// A threshold itself earns nothing: the best score must be above it.
TEST_P(EndlessStars, CountTheThresholdsTheBestScoreIsAbove) {
    const StarCase c = GetParam();
    gm->easyScoreData = c.best;
    // A second score makes the total differ from the best score of Easy, so the two texts cannot
    // be confused.
    gm->normalScoreData = 1000;
    gm->ClickDifficultySelectButton();
    const nlohmann::json easy = Selection()["difficulties"][0];
    EXPECT_EQ(easy["stars"], c.stars);
    EXPECT_FLOAT_EQ(easy["BestScore"].get<float>(), c.best);
    EXPECT_EQ(GameManager::EndlessStars(c.best), c.stars);
    Stages* button = gm->EndlessStages[0];
    // The cast drops the fraction: 5000.5 is shown as 5000, and its total of 6000.5 as 6000.
    EXPECT_EQ(button->BestScoreText->text, std::to_string(static_cast<long long>(c.best)));
    EXPECT_NE(button->TotalScoreText->text.find(std::to_string(static_cast<long long>(c.best + 1000))),
              std::string::npos)
        << button->TotalScoreText->text;
}

// The pairs around 5000 and 50000 pin the strict comparison: 5000 earns no star but 5000.5 earns
// one, and 50000 gives four but 50001 gives five.
INSTANTIATE_TEST_SUITE_P(Scores, EndlessStars,
                         ::testing::Values(StarCase{0, 0}, StarCase{5000, 0}, StarCase{5000.5f, 1},
                                           StarCase{25000, 2}, StarCase{35001, 4}, StarCase{50000, 4},
                                           StarCase{50001, 5}));

// gems is the surplus over the price, not the balance, so -1 is one gem short and the cases hold
// whatever the price is.
struct PurchaseCase {
    int gems;
    bool bought;
};

class EndlessPurchase : public SelectFixture, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(EndlessPurchase, ALockedDifficultyIsBoughtWithItsPriceOrNothingHappens) {
    const PurchaseCase c = GetParam();
    Stages* normal = gm->EndlessStages[1];
    ASSERT_EQ(normal->Level, 2);
    gm->normalData = 0;
    gm->gemData = normal->Price + c.gems;
    gm->ClickDifficultySelectButton();
    // Saving first puts the locked state into the stored record, which gives the comparison after
    // the press a known start.
    gm->Save();
    EXPECT_TRUE(normal->Locked);
    EXPECT_TRUE(normal->Lock->activeSelf());
    EXPECT_FALSE(normal->BestScoreText->gameObject()->activeSelf()) << "no best score on a locked difficulty";
    mixer->ClearRecentSounds();
    const nlohmann::json stored = Dump()["storedRecord"];
    ASSERT_TRUE(Click("NormalButton"));
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready) << "buying does not start a run";
    if (c.bought) {
        EXPECT_EQ(gm->normalData, 1);
        EXPECT_EQ(gm->gemData, c.gems);
        EXPECT_FALSE(normal->Locked);
        EXPECT_FALSE(normal->Lock->activeSelf());
        // The test does not save after the press, so this value shows that the purchase stores
        // itself.
        EXPECT_EQ(Dump()["storedRecord"]["Obs_normalData"], 1);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"Sfx_JackPot"});
    } else {
        EXPECT_EQ(gm->normalData, 0);
        EXPECT_EQ(gm->gemData, normal->Price + c.gems);
        EXPECT_TRUE(Sounds().empty()) << "too few gems gives no feedback at all";
        EXPECT_EQ(Dump()["storedRecord"], stored);
    }
}

// Having exactly the price is enough, and only the price is taken: a surplus of 7 leaves 7.
INSTANTIATE_TEST_SUITE_P(Gems, EndlessPurchase,
                         ::testing::Values(PurchaseCase{-1, false}, PurchaseCase{0, true},
                                           PurchaseCase{7, true}));

TEST_F(SelectFixture, EasyWearsItsOutlineWhileItIsStillToBeBought) {
    // The window is opened again for each value, because the outline is worked out from easyData
    // at that point.
    for (int open : {0, 1}) {
        gm->easyData = open;
        gm->ClickDifficultySelectButton();
        EXPECT_EQ(Selection()["difficulties"][0]["outline"], open == 0);
    }
}

}  // namespace
