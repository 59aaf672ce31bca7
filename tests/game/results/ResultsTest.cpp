// The end of a run: what the result panel shows and books, the doubling of the
// run's gems, the ways a run is left, where its gems go, and what a restart finds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/ResultPanel.h"
#include "game/flow/Stages.h"
#include "game/meta/SaveData.h"
#include "game/world/FollowingCamera.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/GameOnFolder.h"

using namespace emberstep;

namespace {

// One frame of these tests, about 8.26 ms. A tenth of a second is 12.1 such frames, so a wait of
// that length ends between two frames and is noticed on the 13th; the sound timing bounds further
// down depend on this.
constexpr float kDt = 1.0f / 121.0f;

// One start of the game on a settings folder, as the application builds it.
struct Game : emberstep::testing::GameOnFolder {
    // The seed is the same for each start, so two games built on one folder differ only by what
    // the folder holds.
    explicit Game(const std::string& folder)
        : GameOnFolder(folder, emberstep::testing::GameOnFolderOptions().Seeded(3)) {}
};

// Each test gets its own folder and a game started on it. The folder is declared before the game,
// so it is destroyed after it and the game never outlives the folder it was built on.
struct Results : ::testing::Test {
    ember::testing::TempFolder dir;
    std::unique_ptr<Game> game;
    GameManager* gm = nullptr;

    void SetUp() override {
        // The quiet switch is static and outlasts the fixture, so TearDown has to put it back for
        // the tests that follow.
        ember::Log::SetQuiet(true);
        Restart();
    }
    void TearDown() override { ember::Log::SetQuiet(false); }

    // Replaces the game but keeps the folder, so the new one starts from what the old one saved;
    // anything held only in memory is gone. Pointers taken from the old game, such as its buttons
    // or objects, must not be used afterwards, which is why gm is fetched again here.
    void Restart() {
        game.reset();  // one controller at a time: it is a singleton
        // Without the reset above, make_unique would build the second game before the assignment
        // destroyed the first.
        game = std::make_unique<Game>(dir.path());
        gm = game->gm;
        ASSERT_NE(gm, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->scene.Frame(kDt);
    }
    // Rounds to whole frames: 0.9 s is 108.9 frames and runs 109, 0.2 s is 24.2 and runs 24.
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }

    // A climbing run of that mode and level, started as the menu starts one.
    void StartRun(StageData::Type type, int level) {
        // A small stage with one kind of block. The stage is seeded into the controller before
        // GameStart, and the final check catches a start that left the game in Ready.
        StageData d;
        d.Level = level;
        d.OtherName = "results";
        d.StageType = type;
        d.AuroraSpeed = 5;
        d.mapRepeatCount = 2;
        d.blockInterval = 3;
        d.Datas = {{ObjectType::Block, {1, 60, 0, 0, 0, 0, 0}}};
        ember::GameObject* g = game->scene.CreateObject("Stage" + std::to_string(level));
        Stages* s = g->AddComponent<Stages>(d);
        gm->GameSeedSet(*s);
        gm->GameStart();
        ASSERT_NE(gm->CurrentGameMode, GameMode::Ready);
    }
    // The state a finished run leaves, without playing it.
    void Finished(GameMode mode, int level) {
        // Sets only the mode and the level. Soul counts, score, gems, stars and stageData keep
        // what the last row or the fresh game left, so a test that loops over rows sets the ones
        // it depends on itself.
        gm->CurrentGameMode = mode;
        gm->Level = level;
    }

    // Reads the saved entry afresh on each call, so it shows what has been written and not what
    // the controller holds in memory. With no entry it gives a null value, which equals none of
    // the expected numbers.
    nlohmann::json Stored() const {
        const auto text = game->services->serializer().EntryText(SaveData::SaveFileName);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    const ResultPanel& panel() const { return *gm->resultPanel; }
    // Active together with all its parents. A null pointer counts as not shown, so only a true
    // result also proves that the object exists.
    bool Shown(const ember::GameObject* g) const { return g && g->activeInHierarchy(); }
    bool Shown(const ember::Component* c) const { return c && Shown(c->gameObject()); }
    // Zero when the button stands alone in the middle, positive when it makes room for the
    // doubling offer.
    float ContinueX() const {
        return panel().continueButton->gameObject()->GetComponent<ember::RectTransform>()->anchoredPosition.x;
    }
    std::vector<std::string> Sounds() const { return game->mixer->RecentSounds(); }
};

// Halves go to the even neighbour: 60.5 gives 60 where rounding up would give 61. The stars are
// taken from the rounded percent, so 119 of 200, really 59.5%, already earns two. No souls met
// counts as 100%, and even 0% of a clear earns one star.
TEST_F(Results, StoryStarsFollowTheRecoveryRoundedToTheEvenPercent) {
    struct Row {
        int killed, met;
        const char* line;
        int stars;
    } rows[] = {
        {119, 200, "Souls Recovered : 60% (119/200)", 2},  // 59.5 -> 60
        {121, 200, "Souls Recovered : 60% (121/200)", 2},  // 60.5 -> 60
        {117, 200, "Souls Recovered : 58% (117/200)", 1},  // 58.5 -> 58
        {179, 200, "Souls Recovered : 90% (179/200)", 3},  // 89.5 -> 90
        {177, 200, "Souls Recovered : 88% (177/200)", 2},  // 88.5 -> 88
        {0, 0, "Souls Recovered : 100% (0/0)", 3},        {0, 7, "Souls Recovered : 0% (0/7)", 1},
    };
    for (const Row& r : rows) {
        Finished(GameMode::Story, 2);
        // Level 2 books into slot 1. Stored stars are never lowered, so without this reset the two
        // stars of the second row would still stand when the third row expects one.
        gm->starDatas[1] = 0;
        gm->soulCount = r.killed;
        gm->maxSoulCount = r.met;
        gm->ShowResult(true);
        EXPECT_EQ(gm->ResultScore->text, r.line);
        EXPECT_EQ(panel().StarsShown(), r.stars) << r.line;
        EXPECT_EQ(gm->starDatas[1], r.stars) << r.line;
        EXPECT_EQ(gm->ResultTitle->text, "Stage Clear !");
        EXPECT_FALSE(Shown(gm->NoStar));
    }
}

// A score equal to a threshold does not pass it: 5000 earns nothing, 5000.5 earns the first star,
// and 10000 still has only that one. Level 2 selects the normal difficulty, whose best score is
// the one booked.
TEST_F(Results, EndlessStarsCountTheThresholdsTheScorePassesStrictly) {
    struct Row {
        float score;
        int stars;
        const char* line;
    } rows[] = {{4999, 0, "Score : 4999"},   {5000, 0, "Score : 5000"},        {5000.5f, 1, "Score : 5000.5"},
                {10000, 1, "Score : 10000"}, {35000.5f, 4, "Score : 35000.5"}, {50001, 5, "Score : 50001"}};
    for (const Row& r : rows) {
        Finished(GameMode::Endless, 2);
        gm->normalScoreData = 0;
        gm->RunScore = r.score;
        gm->ShowResult(true);
        EXPECT_EQ(panel().StarsShown(), r.stars) << r.score;
        EXPECT_EQ(gm->ResultScore->text, r.line);
        EXPECT_EQ(gm->ResultTitle->text, "Endless Run Over !");
        EXPECT_FLOAT_EQ(gm->normalScoreData, r.score);
        EXPECT_FLOAT_EQ(Stored()["Obs_normalScoreData"].get<float>(), r.score);
    }
    // A worse run keeps the best, and books no score into another difficulty.
    gm->easyScoreData = 0;
    gm->hardScoreData = 0;
    // Mode and level still stand from the last row, whose 50001 is the best that this 100 must not
    // replace.
    gm->RunScore = 100;
    gm->ShowResult(true);
    EXPECT_FLOAT_EQ(gm->normalScoreData, 50001);
    EXPECT_FLOAT_EQ(gm->easyScoreData, 0);
    EXPECT_FLOAT_EQ(gm->hardScoreData, 0);
}

// Level n books its stars in slot n - 1. Clearing the newest stage moves stageData on by one, or
// by two when the next is a bonus stage, as from 4 to 6; replaying an older stage leaves it alone.
// Stars keep the higher of stored and earned: 0 of 4 souls earns one star but the stored 3 stays,
// while 9 of 10 is 90% and lifts a stored 1 to 3.
TEST_F(Results, AClearBooksItsStarsUnlocksTheNextStageAndNeverLowersStars) {
    struct Row {
        GameMode mode;
        int level, stageData, storedStars;
        int killed, met;
        int stageDataAfter, starsAfter;
    } rows[] = {
        {GameMode::Story, 19, 19, 0, 0, 0, 21, 3},  // 20 is a bonus stage: walked over
        {GameMode::Story, 4, 4, 0, 0, 0, 6, 3},    {GameMode::Story, 18, 18, 0, 1, 2, 19, 1},
        {GameMode::Story, 3, 10, 3, 0, 4, 10, 3},  // an old stage replayed with one star
        {GameMode::Story, 3, 10, 1, 9, 10, 10, 3}, {GameMode::Bonus, 5, 5, 0, 0, 0, 6, 3},
        {GameMode::Boss, 15, 15, 2, 0, 0, 16, 3},
    };
    for (const Row& r : rows) {
        Finished(r.mode, r.level);
        gm->stageData = r.stageData;
        // Set for each row, since two of the rows share level 3 and its slot.
        gm->starDatas[size_t(r.level - 1)] = r.storedStars;
        gm->soulCount = r.killed;
        gm->maxSoulCount = r.met;
        gm->ShowResult(true);
        EXPECT_EQ(gm->stageData, r.stageDataAfter) << "level " << r.level;
        EXPECT_EQ(gm->starDatas[size_t(r.level - 1)], r.starsAfter) << "level " << r.level;
        EXPECT_EQ(Stored()["Obs_stageData"], r.stageDataAfter);
        EXPECT_EQ(Stored()["Obs_starDatas"][size_t(r.level - 1)], r.starsAfter);
    }
}

// Slots are indexed by level - 1, so 0 and -3 fall before the first slot and kStarSlots + 1 falls
// one past the last. The panel still shows three stars, as no souls were met, but the stored list
// must come out unchanged.
TEST_F(Results, AStageWithoutAStarSlotStillShowsItsResult) {
    const std::vector<int32_t> stars = gm->starDatas;
    for (int level : {0, -3, int(SaveData::kStarSlots) + 1}) {
        Finished(GameMode::Story, level);
        gm->stageData = 50;
        gm->ShowResult(true);
        EXPECT_TRUE(Shown(gm->ResultUI)) << level;
        EXPECT_EQ(panel().StarsShown(), 3) << level;
        EXPECT_EQ(gm->starDatas, stars) << level;
    }
}

// A clear counts when its level is at least stageData - 5, with stageData taken after the clear is
// booked. Boss stage 15 moves stageData to 16, and 15 >= 11 counts; level 4 against 10 misses the
// limit of 5. Endless runs put their difficulty number through the same comparison: 1 >= 6 - 5
// counts, 1 >= 7 - 5 does not.
TEST_F(Results, TheBonusCoolDownCountsClearsNearTheNewestStage) {
    struct Row {
        GameMode mode;
        bool complete;
        int level, stageData;
        int change;
    } rows[] = {
        {GameMode::Story, true, 10, 10, -1},  // newest: stageData becomes 11, 10 >= 6
        {GameMode::Story, true, 5, 10, -1},   // 5 >= 5
        {GameMode::Story, true, 4, 10, 0},   {GameMode::Boss, true, 15, 15, -1},
        {GameMode::Bonus, true, 20, 20, 0},   // a bonus clear never counts
        {GameMode::Endless, true, 1, 6, -1},  // difficulty 1 against stageData 6
        {GameMode::Endless, true, 1, 7, 0},  {GameMode::Story, false, 10, 10, 0},  // a lost run books nothing
    };
    for (const Row& r : rows) {
        Finished(r.mode, r.level);
        gm->stageData = r.stageData;
        // The counter starts at zero and is allowed to go below it, so one counted clear reads -1.
        gm->bonusCoolDownData = 0;
        gm->ShowResult(r.complete);
        EXPECT_EQ(gm->bonusCoolDownData, r.change) << "mode " << int(r.mode) << " level " << r.level;
    }
}

TEST_F(Results, ALostRunShowsGameOverInTheFoesColourAndBooksNothing) {
    Finished(GameMode::Story, 3);
    gm->stageData = 3;
    gm->RunScore = 12.5f;
    gm->RunGems = 70;
    // Saved first, so the snapshot already holds this state and a difference afterwards can only
    // come from showing the result.
    gm->Save();
    const nlohmann::json before = Stored();
    gm->ShowResult(false);
    EXPECT_EQ(gm->ResultTitle->text, "Game Over...");
    EXPECT_EQ(gm->ResultScore->text, "Score : 12.5");
    EXPECT_EQ(gm->ResultGem->text, " + 70");
    EXPECT_EQ(panel().StarsShown(), 0);
    EXPECT_TRUE(Shown(gm->NoStar));
    EXPECT_EQ(gm->stageData, 3);
    EXPECT_EQ(gm->ResultTitle->color, gm->EnemyColor.max);
    for (const ember::UIImage* i : gm->ResultImages) EXPECT_EQ(i->color, gm->EnemyColor.max);
    EXPECT_EQ(Stored(), before) << "nothing booked, and the gems wait for the run's end";

    // The same panel is used for both outcomes, so a win after a loss has to paint the title and
    // images back in the player's colour.
    gm->ShowResult(true);
    EXPECT_EQ(gm->ResultTitle->color, gm->PlayerColor.max);
    for (const ember::UIImage* i : gm->ResultImages) EXPECT_EQ(i->color, gm->PlayerColor.max);
}

// The limit is inclusive: 49 gems bring no offer, 50 do. Taking it doubles RunGems at once, while
// the text and sounds catch up over the following frames.
TEST_F(Results, DoublingIsOfferedFromFiftyGemsOnceAndCountsTheGemsUp) {
    StartRun(StageData::Type::Bonus, 5);
    for (int gems : {49, 50}) {
        gm->RunGems = gems;
        gm->ShowResult(true);
        EXPECT_EQ(Shown(gm->DoubleMoneyButton), gems >= 50) << gems;
    }
    EXPECT_EQ(ember::EventSystem::Get(game->scene).selected(), gm->DoubleMoneyButton);
    EXPECT_GT(ContinueX(), 0) << "beside the offer";
    // Drops the sounds made so far, so the jackpot is the first one collected below.
    game->mixer->ClearRecentSounds();
    gm->ClickDoubleMoneyButton();
    // A second press must change nothing, or the run would hold 200 gems.
    gm->ClickDoubleMoneyButton();  // the offer is gone once taken
    EXPECT_EQ(gm->RunGems, 100);
    EXPECT_FALSE(Shown(gm->DoubleMoneyButton));
    EXPECT_EQ(ember::EventSystem::Get(game->scene).selected(), panel().continueButton->gameObject());
    EXPECT_EQ(ContinueX(), 0) << "alone in the middle";

    // The jackpot, then the gem sound from pitch 1 to 2 a tenth of a second apart,
    // while " + 50" is written over with " + 100" from the left in half a second.
    std::vector<std::string> heard;
    // Runs parallel to the list of names: entry i is the time of sound i since the button was
    // pressed.
    std::vector<double> when;
    const double start = game->scene.time.time;
    std::string textAt0_3;
    // The 11 gem sounds have 10 gaps of 13 frames each, so the last comes at frame 130, well
    // within these 150. Sounds are read before the frame is advanced, so those made by the press
    // itself are logged at time 0.
    for (int f = 0; f < 150; ++f) {
        for (const std::string& s : Sounds())
            if (s.rfind("Sfx_Gem", 0) == 0 || s == "Sfx_JackPot") {
                heard.push_back(s);
                when.push_back(game->scene.time.time - start);
            }
        // Cleared on each pass, so a sound is logged once, at the frame it was first seen.
        game->mixer->ClearRecentSounds();
        // After 36 frames, about 0.298 s of the half second, some 3.6 of the six characters of " +
        // 100" are due. Its first four, " + 1", over the old " + 50" leave the last 0 standing,
        // which reads " + 10".
        if (f == 36) textAt0_3 = gm->ResultGem->text;
        Frames(1);
    }
    EXPECT_EQ(textAt0_3, " + 10");
    EXPECT_EQ(gm->ResultGem->text, " + 100");
    EXPECT_EQ(heard, (std::vector<std::string>{"Sfx_JackPot", "Sfx_Gem", "Sfx_Gem@1.1", "Sfx_Gem@1.2",
                                               "Sfx_Gem@1.3", "Sfx_Gem@1.4", "Sfx_Gem@1.5", "Sfx_Gem@1.6",
                                               "Sfx_Gem@1.7", "Sfx_Gem@1.8", "Sfx_Gem@1.9", "Sfx_Gem@2"}));
    // Each wait starts when the routine resumes, in the first frame past the last one.
    ASSERT_EQ(when.size(), 12u);
    EXPECT_EQ(when[1], 0) << "the first gem sound comes with the jackpot";
    for (size_t i = 2; i < when.size(); ++i) {
        // Between them the two bounds allow 12.1 to 13.1 frames, so a gap of exactly 13 is the
        // only one that passes.
        EXPECT_GE(when[i] - when[i - 1], 0.1 - 1e-6) << "step " << i;
        EXPECT_LE(when[i] - when[i - 1], 0.1 + kDt) << "step " << i;
    }
    // The count-up is display only and adds nothing to the run's gems.
    EXPECT_EQ(gm->RunGems, 100);
}

// Showing the result saves the run's 25 gems under their own key beside the untouched wallet of
// 40. Only applying the result moves them, giving 65 and 0, and both values are saved again.
TEST_F(Results, GemsReachTheWalletOnlyWhenTheRunEnds) {
    StartRun(StageData::Type::Story, 2);
    gm->gemData = 40;
    gm->RunGems = 25;
    gm->ShowResult(true);
    EXPECT_EQ(gm->gemData, 40);
    EXPECT_EQ(Stored()["Obs_gemData"], 40);
    EXPECT_EQ(Stored()["Obs_Gems"], 25);
    gm->ClickApplyResult(false);
    EXPECT_EQ(gm->gemData, 65);
    EXPECT_EQ(gm->RunGems, 0);
    EXPECT_EQ(Stored()["Obs_gemData"], 65);
    EXPECT_EQ(Stored()["Obs_Gems"], 0);
}

// Half a second of play fills enabledObjects, and the assertion makes sure there is something to
// tear down. Applying the result then has to empty that list, zero the counters, drop the stage
// and the camera's target, and move the hero, dead end, cursor and camera back to their fixed
// resting positions.
TEST_F(Results, ApplyingAResultTearsTheRunDownAndReturnsToReady) {
    StartRun(StageData::Type::Story, 2);
    Seconds(0.5f);
    ASSERT_FALSE(gm->enabledObjects.empty());
    gm->RequestReview = true;
    gm->RunScore = 30;
    gm->soulCount = 2;
    gm->maxSoulCount = 3;
    gm->ShowResult(true);
    ASSERT_TRUE(Shown(gm->ResultUI));
    EXPECT_EQ(ember::EventSystem::Get(game->scene).selected(), panel().continueButton->gameObject());
    gm->ClickApplyResult(false);

    EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready);
    EXPECT_FALSE(gm->RequestReview);
    EXPECT_FALSE(Shown(gm->ResultUI));
    EXPECT_EQ(gm->currentStage, nullptr);
    EXPECT_TRUE(gm->enabledObjects.empty());
    EXPECT_FALSE(Shown(gm->playerObject));
    EXPECT_EQ(gm->playerObject->transform()->position(), (ember::Vec3{0, -2500, 0}));
    EXPECT_FALSE(Shown(gm->deadEnd));
    EXPECT_EQ(gm->deadEnd->transform()->position(), (ember::Vec3{0, -250, 0}));
    EXPECT_FALSE(Shown(gm->clearSoul));
    EXPECT_EQ(gm->mapCursor->transform()->position(), (ember::Vec3{0, 0, 0}));
    EXPECT_EQ(gm->mainCamera->transform()->position(), (ember::Vec3{0, -200, 0}));
    EXPECT_EQ(gm->mainCamera->Target(), nullptr);
    EXPECT_EQ(gm->RunScore, 0);
    EXPECT_EQ(gm->soulCount, 0);
    EXPECT_EQ(gm->maxSoulCount, 0);
    EXPECT_TRUE(Shown(gm->BossBgm->gameObject()));
    EXPECT_FLOAT_EQ(gm->BossBgm->pitch, 0.5f);
    for (ember::GameObject* g : gm->BackGrounds) EXPECT_FALSE(Shown(g));
    for (ember::GameObject* g : gm->BackParitcles) EXPECT_FALSE(Shown(g));
}

// The ending button replaces the continue button only when the last stage is cleared in Story or
// Boss mode. Level 45 in Endless mode, or lost in Story mode, is an ordinary result.
TEST_F(Results, TheEndingsResultRecordsTheEndingAndAlsoReturnsToReady) {
    for (GameMode mode : {GameMode::Story, GameMode::Boss}) {
        Finished(mode, GameManager::kEndingLevel);
        // Cleared on each pass, so the Boss run has to record the ending itself and cannot lean on
        // the Story run before it.
        gm->endingData = 0;
        gm->ShowResult(true);
        EXPECT_FALSE(Shown(panel().continueButton->gameObject()));
        EXPECT_TRUE(Shown(panel().endingButton->gameObject()));
        EXPECT_EQ(ember::EventSystem::Get(game->scene).selected(), panel().endingButton->gameObject());
        gm->ClickApplyResult(true);
        EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready) << int(mode);
        EXPECT_EQ(gm->endingData, 1);
        EXPECT_EQ(Stored()["Obs_endingData"], 1);
        EXPECT_TRUE(gm->BossBgm->loop);
        EXPECT_FALSE(Shown(gm->ResultUI));
    }
    // Any other stage, and a lost last stage, are ordinary results.
    for (auto [mode, level, complete] :
         {std::tuple{GameMode::Story, 44, true}, std::tuple{GameMode::Story, 45, false},
          std::tuple{GameMode::Endless, 45, true}}) {
        // These results follow an ending on the same panel, so the continue button has to come
        // back and the ending button has to go.
        Finished(mode, level);
        gm->ShowResult(complete);
        EXPECT_TRUE(Shown(panel().continueButton->gameObject())) << level;
        EXPECT_FALSE(Shown(panel().endingButton->gameObject())) << level;
    }
}

TEST_F(Results, QuittingFromThePauseScreenWarnsFirstThenForfeitsTheGemsAndSavesNothing) {
    // The pause screen's own parts, as the display builds them.
    ember::Canvas* canvas = ember::ui::CreateCanvas(game->scene, "PauseCanvas");
    ember::Text* warning = ember::ui::CreateText(ember::ui::Of(canvas), "Warning", {}, "");
    // Hidden to begin with, so that finding it shown after the first press proves the press
    // revealed it.
    warning->gameObject()->SetActive(false);
    gm->WarningText = warning;
    gm->PauseUI = canvas->gameObject();

    StartRun(StageData::Type::Story, 2);
    gm->gemData = 10;
    gm->RunGems = 80;
    gm->ReturnWarned = false;
    // The run is frozen as during a pause; leaving it must set the scale back to 1, or the menu
    // would stay frozen too.
    game->scene.time.timeScale = 0;
    // Taken just before the first press, so a change that either press writes to the save shows up
    // in the last check.
    const nlohmann::json before = Stored();

    gm->ClickReturnButton();
    EXPECT_TRUE(gm->ReturnWarned);
    EXPECT_TRUE(Shown(warning->gameObject()));
    EXPECT_EQ(warning->text, "Return to the main menu?\nThe gems of this run will be lost.");
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Story) << "the first press only warns";
    EXPECT_TRUE(Shown(gm->playerObject));

    // ReturnWarned is now set, so this press leaves at once. The 80 gems are dropped without
    // reaching the wallet, which stays at 10.
    gm->ClickReturnButton();
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready);
    EXPECT_FLOAT_EQ(game->scene.time.timeScale, 1);
    EXPECT_FALSE(Shown(gm->PauseUI));
    EXPECT_FALSE(gm->allowInput);
    EXPECT_FALSE(Shown(gm->playerObject));
    EXPECT_EQ(gm->gemData, 10);
    EXPECT_EQ(gm->RunGems, 0);
    EXPECT_EQ(Stored(), before);
}

// Both runs end with 30 gems and a wallet of 10. The story defeat leaves the wallet at 10, the
// endless one brings it to 40. They also reach the result differently: the story run through the
// game-over panel, the endless run by itself after a delay.
TEST_F(Results, GivingUpAStoryDefeatCreditsNoGemsWhileALostChallengeKeepsThem) {
    struct Row {
        StageData::Type type;
        int wallet;
    } rows[] = {{StageData::Type::Story, 10}, {StageData::Type::Endless, 40}};
    for (const Row& r : rows) {
        // Each row gets a new game, so the torn-down state of the story run does not reach the
        // endless one.
        Restart();
        StartRun(r.type, 2);
        gm->gemData = 10;
        gm->RunGems = 30;
        gm->GameOver();
        if (r.type == StageData::Type::Story) {
            ASSERT_TRUE(gm->GameOverShown());
            // With the warning marked as already given, a single press is enough to give up.
            gm->ReturnWarned = true;
            gm->ClickBackToMainMenuButton();
            EXPECT_FALSE(gm->ReturnWarned);
            EXPECT_FALSE(gm->GameOverShown());
            EXPECT_EQ(gm->ResultTitle->text, "Game Over...");
        } else {
            Seconds(0.9f);
            EXPECT_FALSE(Shown(gm->ResultUI)) << "a lost challenge shows its result after a second";
            // The two waits run 109 and then 24 frames, 133 in all or about 1.1 s, so they fall on
            // either side of the one-second delay.
            Seconds(0.2f);
            EXPECT_EQ(gm->ResultTitle->text, "Endless Run Over !");
        }
        ASSERT_TRUE(Shown(gm->ResultUI));
        gm->ClickApplyResult(false);
        EXPECT_EQ(gm->gemData, r.wallet) << int(r.type);
        EXPECT_EQ(Stored()["Obs_gemData"], r.wallet);
    }
}

// SetStar computes the total anew from the stored stars and the three best scores. All slots are
// wiped first so that only the three set here count, one of them far down the list to show that
// the sum runs past the early stages.
TEST_F(Results, TotalStarsSumTheStagesAndTheEndlessThresholdsOfEachDifficulty) {
    gm->starDatas.assign(SaveData::kStarSlots, 0);
    gm->starDatas[0] = 3;
    gm->starDatas[1] = 2;
    gm->starDatas[998] = 1;
    gm->easyScoreData = 5000;     // none: strictly above only
    gm->normalScoreData = 10001;  // two
    gm->hardScoreData = 60000;    // all five
    gm->SetStar();
    EXPECT_EQ(gm->TotalStars, 3 + 2 + 1 + 0 + 2 + 5);
}

// The 60 gems are doubled and credited straight away, with no need to wait for the count-up. All 5
// souls give three stars, clearing stage 1 opens stage 2, and the clear counts once towards the
// bonus.
TEST_F(Results, BookedStarsAndCreditedGemsSurviveARestart) {
    StartRun(StageData::Type::Story, 1);
    gm->RunGems = 60;
    gm->soulCount = 5;
    gm->maxSoulCount = 5;
    gm->ShowResult(true);
    gm->ClickDoubleMoneyButton();
    gm->ClickApplyResult(false);
    ASSERT_EQ(gm->gemData, 120);

    Restart();
    EXPECT_EQ(gm->gemData, 120);
    EXPECT_EQ(gm->starDatas[0], 3);
    EXPECT_EQ(gm->stageData, 2);
    EXPECT_EQ(gm->bonusCoolDownData, -1);
    // The test never calls SetStar here, so the total has to be ready as soon as the game has
    // started.
    EXPECT_EQ(gm->TotalStars, 3);
}

}  // namespace
