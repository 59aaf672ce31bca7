// Stage start, batches, the goal, the dead end and the refusal of a locked stage.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/StageTemplate.h"
#include "game/world/Block.h"
#include "game/world/Souls.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Climbs by putting the hero half a unit above the generation cursor every frame.
int ClimbFrames(GameFixture& f, int frames) {
    // The cursor is read anew in each frame because a new batch moves it up. A hero above the
    // cursor is also above the middle of the last batch, so each frame can start one more batch as
    // long as the stage has any left. Returns the batches made during the climb, without the one
    // from the stage start.
    const int before = f.gm->batchesMade;
    for (int i = 0; i < frames; ++i) {
        f.PutHero(0, f.cursor().y + 0.5f);
        f.Frames(1);
    }
    return f.gm->batchesMade - before;
}

// With a count of 1 the batch made at the start is also the last. With 3 the climb adds two, and
// the rest of its 40 frames must add nothing. A count of 0 means no limit: one batch at the start
// and one in each of 6 frames make 7, with no goal.
struct BatchCase {
    int mapRepeatCount;
    int climbFrames;
    int expectedBatches;  // including the one made at stage start
    bool goalShown;
};

// The fixture is already a googletest class, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Batches : public GameFixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batches, AStageMakesExactlyItsBatchesAndThenShowsTheGoalAtTheCursor) {
    const BatchCase& c = GetParam();
    PinHero();
    Start(StoryStage(c.mapRepeatCount, {BlockRule(1, 60)}));
    EXPECT_EQ(gm->batchesMade, 1);
    ClimbFrames(*this, c.climbFrames);
    EXPECT_EQ(gm->batchesMade, c.expectedBatches);
    EXPECT_EQ(gm->clearSoul->activeInHierarchy(), c.goalShown);
    if (c.goalShown) {
        const ember::Vec3 goal = gm->clearSoul->transform()->position();
        EXPECT_FLOAT_EQ(goal.x, cursor().x);
        // Shown at the cursor, it has bobbed since by at most its top speed for the time shown.
        const Souls* souls = gm->clearSoul->GetComponent<Souls>();
        ASSERT_NE(souls, nullptr);
        EXPECT_NEAR(goal.y, cursor().y, Souls::kSwing * souls->Move + 1e-4f);
        EXPECT_EQ(gm->mapRepeatAmount, 0);
        // Once the goal is shown, the height for the next batch lies some 50000 above the cursor,
        // out of the hero's reach. The 1 is slack for float rounding.
        EXPECT_GE(gm->nextLevelHeightCache, cursor().y + 50000 - 1);
    } else {
        EXPECT_LT(gm->mapRepeatAmount, 0) << "an unlimited stage counts below zero";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, Batches,
                         ::testing::Values(BatchCase{1, 40, 1, true}, BatchCase{3, 40, 3, true},
                                           BatchCase{0, 6, 7, false}));

TEST_F(GameFixture, SingleBatchStageShowsItsGoalOnceTheHeroRisesAboveHeightTwo) {
    PinHero();
    Start(StoryStage(1, {BlockRule(1, 60)}));
    // The start has already made the only batch, yet the goal still waits for the hero. The two
    // heights lie just on either side of 2.
    PutHero(0, 1.9f);
    Frames(1);
    EXPECT_FALSE(gm->clearSoul->activeInHierarchy());
    PutHero(0, 2.1f);
    Frames(1);
    EXPECT_TRUE(gm->clearSoul->activeInHierarchy());
}

TEST_F(GameFixture, AHeroFallingBackDoesNotLowerTheBestHeight) {
    PinHero();
    Start(StoryStage(3, {BlockRule(1, 60)}));
    PutHero(0, 30);
    Frames(1);
    PutHero(0, 10);
    Frames(1);
    EXPECT_FLOAT_EQ(gm->playerMaxHeight, 30);
}

TEST_F(GameFixture, LaterBatchStartsWhenTheBestHeightPassesTheMiddleOfTheLastOne) {
    PinHero();
    Start(StoryStage(3, {BlockRule(1, 60)}));
    // The best height that starts the next batch, kept in a local so that both steps below measure
    // against the same value. The comparison in the game is strict: exactly at this height nothing
    // happens, and 0.01 above it the second batch is made.
    const float middle = gm->nextLevelHeightCache;
    EXPECT_GT(middle, 5);
    EXPECT_LT(middle, cursor().y);
    PutHero(0, middle);
    Frames(1);
    EXPECT_EQ(gm->batchesMade, 1) << "at the middle, not above it";
    PutHero(0, middle + 0.01f);
    Frames(1);
    EXPECT_EQ(gm->batchesMade, 2);
}

TEST_F(GameFixture, LockedStageChangesNothingButPlaysTheRefusal) {
    StageData d = StoryStage(2, {BlockRule(1, 60)});
    d.Locked = true;
    Stages* s = MakeStage(d);
    // Emptied so that the refusal sound is the only entry afterwards. The rest of the checks cover
    // what a start would have altered: mode, stage, level, batches, cursor and the blocks in the
    // pool.
    mixer->ClearRecentSounds();
    const ember::Vec3 cursorBefore = cursor();
    gm->GameSeedSet(*s);
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready);
    EXPECT_EQ(gm->currentStage, nullptr);
    EXPECT_EQ(gm->Level, 0);
    EXPECT_EQ(gm->batchesMade, 0);
    EXPECT_TRUE(gm->enabledObjects.empty());
    EXPECT_EQ(cursor(), cursorBefore);
    EXPECT_EQ(gm->BlockPool.Count(), 250);
    const std::vector<std::string> sounds = mixer->RecentSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "Sfx_Gem@0.25");
}

TEST_F(GameFixture, StageStartLaysTheFloorAndLiftsTheCursor) {
    Start(StoryStage(2, {BlockRule(0, 0)}));
    // The first three handed-out objects are the floor under the start point.
    ASSERT_GE(gm->enabledObjects.size(), 3u);
    // The floor lies one unit below the origin at x = -1, 0 and 1 for i = 0, 1 and 2. Its blocks
    // cannot be destroyed.
    for (int i = 0; i < 3; ++i) {
        const ember::Vec3 p = gm->enabledObjects[size_t(i)]->transform()->position();
        EXPECT_FLOAT_EQ(p.x, float(i - 1));
        EXPECT_FLOAT_EQ(p.y, -1);
        EXPECT_FALSE(gm->enabledObjects[size_t(i)]->GetComponent<Block>()->isDestructible);
    }
    // The first row is built at the lifted cursor (0, 5).
    EXPECT_FLOAT_EQ(gm->enabledObjects[3]->transform()->position().y, 5);
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Story);
    EXPECT_EQ(gm->maxMapRepeatAmount, 2);
    // The first of the two batches is made during the start itself, so 1 is left while
    // maxMapRepeatAmount keeps the full count.
    EXPECT_EQ(gm->mapRepeatAmount, 1);
    EXPECT_TRUE(hero()->activeInHierarchy());
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().y, -150);
}

// ---- the dead end ----

struct ApproachCase {
    float auroraSpeed;
    float fraction;  // of the gap closed in one frame
};

class DeadEndApproach : public GameFixture, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(DeadEndApproach, ClosesAFixedShareOfTheGapEachFrameAndFollowsTheHeroSideways) {
    const ApproachCase& c = GetParam();
    PinHero();
    Start(StoryStage(2, {BlockRule(1, 60)}));
    // Set after Start, so that the speed of the case is the one in force when the frame runs.
    gm->auroraSpeed = c.auroraSpeed;
    PutHero(3, 40);
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, -10, 0});
    Frames(1);
    const ember::Vec3 d = gm->deadEnd->transform()->position();
    // The gap from -10 to 40 is 50, so speed 50 lifts the dead end by about 0.21. The sideways
    // position does not depend on the speed: it jumps to the hero's x of 3 even at speed 0.
    EXPECT_NEAR(d.y, -10 + 50 * c.fraction, 1e-3);
    EXPECT_FLOAT_EQ(d.x, 3);
}

INSTANTIATE_TEST_SUITE_P(Speeds, DeadEndApproach,
                         ::testing::Values(ApproachCase{0, 0}, ApproachCase{10, 10 * 0.01f * kDt},
                                           ApproachCase{50, 50 * 0.01f * kDt},
                                           ApproachCase{1e6f, 1}));  // clamped: it reaches the hero

TEST_F(GameFixture, DeadEndGapShrinksExponentially) {
    PinHero();
    Start(StoryStage(2, {BlockRule(1, 60)}));
    gm->auroraSpeed = 50;
    // Beside the generated rows: a hero put inside a block would be crushed and moved.
    PutHero(500, 100);
    gm->deadEnd->transform()->SetPosition(ember::Vec3{500, 0, 0});
    Frames(121);
    // About 60.6 of the 100 units are left, which puts the dead end near 39.4. The rise slows down
    // as the gap closes, so half a gap in the first second does not mean arrival in the second.
    const float gap = 100 - gm->deadEnd->transform()->position().y;
    // (1 - 0.5 / 121)^121 of the gap is left after one second, close to e^-0.5.
    EXPECT_NEAR(gap / 100, std::pow(1 - 0.5f / 121, 121), 1e-3);
}

TEST_F(GameFixture, DeadEndStopsForGoodFiftyBelowAnActiveGoal) {
    PinHero();
    // An unlimited stage, so that the frame loop never moves the goal placed here.
    Start(StoryStage(0, {BlockRule(1, 60)}));
    gm->auroraSpeed = 50;
    gm->clearSoul->transform()->SetPosition(ember::Vec3{0, 100, 0});
    gm->clearSoul->SetActive(true);
    PutHero(0, 120);
    // The stop lies at 100 - 50 = 50. From 49.5 one frame closes about 0.4 percent of the 70.5 up
    // to the hero, a rise of 0.29, so the dead end ends that frame still below the stop.
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 49.5f, 0});
    Frames(1);
    EXPECT_GT(gm->auroraSpeed, 0) << "still short of the stop";
    // Placed exactly on the stop. The height has to read 50 after the frame, so the stop takes
    // effect before any rise. The speed itself becomes 0, which is what holds the dead end there
    // in the frames that follow.
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 50, 0});
    Frames(1);
    EXPECT_EQ(gm->auroraSpeed, 0);
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().y, 50);
    Frames(30);
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().y, 50);
}

TEST_F(GameFixture, BonusDeadEndStopsRisingWhenTimeIsUpButKeepsFollowingSideways) {
    PinHero();
    Start(StoryStage(2, {BlockRule(1, 60)}));
    // The mode is switched by hand on a running story stage, so the rows and the hero are in place
    // and only the rule for the dead end changes.
    gm->CurrentGameMode = GameMode::Bonus;
    gm->auroraSpeed = 50;
    gm->remainingTime = 0;
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 0, 0});
    PutHero(-4, 60);
    Frames(5);
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().y, 0);
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().x, -4);
    // With time left the dead end rises again. Running out of time therefore only holds it and
    // leaves its speed alone, unlike the stop below a goal.
    gm->remainingTime = 10;
    Frames(1);
    EXPECT_GT(gm->deadEnd->transform()->position().y, 0);
}

TEST_F(GameFixture, DeadEndWaitsWhileTheHeroIsHidden) {
    Start(StoryStage(2, {BlockRule(1, 60)}));
    hero()->SetActive(false);
    Frames(10);
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().y, -150);
}

// ---- boss stages ----

// The smallest arena: a root with its three markers.
ember::GameObject* TestArena(ember::Scene& s) {
    // The markers are children of the root with local positions, so they move along when the arena
    // is placed: the start is 2 above the root, the goal 30 above and the dead end 20 below. A
    // boss stage takes this function as its stageTemplate.
    ember::GameObject* root = s.CreateObject("Arena");
    auto* layout = root->AddComponent<StageTemplate>();
    auto marker = [&](const char* name, ember::Vec3 local) {
        ember::GameObject* m = s.CreateObject(name, root->transform());
        m->transform()->SetLocalPosition(local);
        return m->transform();
    };
    layout->StartPoint = marker("Start", {0, 2, 0});
    layout->GoalPoint = marker("Goal", {0, 30, 0});
    layout->DeadEndPoint = marker("DeadEnd", {0, -20, 0});
    return root;
}

TEST_F(GameFixture, BossArenaTakesItsMarkersAndNeverShowsTheGoalEarly) {
    PinHero();
    // A finished finite stage first leaves its counters at zero batches left.
    Start(StoryStage(1, {BlockRule(1, 60)}));
    ASSERT_EQ(gm->mapRepeatAmount, 0);
    // Put back by hand, because the second Start should begin from the same mode as a first one.
    gm->CurrentGameMode = GameMode::Ready;
    StageData boss;
    boss.Level = 5;
    boss.StageType = StageData::Type::Boss;
    boss.stageTemplate = TestArena;
    Start(boss);
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Boss);
    EXPECT_EQ(gm->auroraSpeed, 0);
    // The arena is built 125 below the lifted cursor (0, 5).
    EXPECT_FLOAT_EQ(gm->respawnPoint.y, 5 - 125 + 2);
    EXPECT_FLOAT_EQ(gm->deadEnd->transform()->position().y, 5 - 125 - 20);
    // The root stands at -120, so the hero respawns at -118, the dead end waits at -140 and the
    // goal is at -90. The cursor is moved to the goal as well.
    const float goalY = 5 - 125 + 30;
    EXPECT_FLOAT_EQ(gm->clearSoul->transform()->position().y, goalY);
    EXPECT_FLOAT_EQ(cursor().y, goalY);
    // Ten above the cursor with no batches left is the state in which a finite story stage shows
    // its goal. The boss stage must not take those leftover counters as its own.
    PutHero(0, goalY + 10);
    Frames(3);
    EXPECT_FALSE(gm->clearSoul->activeInHierarchy()) << "only the beaten boss shows the goal";
    EXPECT_EQ(gm->batchesMade, 1);
}

TEST_F(GameFixture, ArenaGoesInTheFirstFrameOfAnotherMode) {
    StageData boss;
    boss.Level = 5;
    boss.StageType = StageData::Type::Boss;
    boss.stageTemplate = TestArena;
    Start(boss);
    Frames(1);
    ASSERT_NE(scene.Find("Arena"), nullptr);
    // Only the mode changes here, with no new stage started, so the arena has to be removed by the
    // frame loop. The frame run before in boss mode shows that it stays until then.
    gm->CurrentGameMode = GameMode::Story;
    Frames(1);
    EXPECT_EQ(scene.Find("Arena"), nullptr);
}

// ---- viewport ----

struct RatioCase {
    int w, h;
    ember::Rect rect;
};

class Ratio : public GameFixture, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(Ratio, FitsTheViewportToSixteenByNine) {
    const RatioCase& c = GetParam();
    gm->gameCamera->rect = {0, 0, 1, 1};
    gm->SetRatio(c.w, c.h);
    const ember::Rect r = gm->gameCamera->rect;
    EXPECT_NEAR(r.x, c.rect.x, 1e-4);
    EXPECT_NEAR(r.y, c.rect.y, 1e-4);
    EXPECT_NEAR(r.w, c.rect.w, 1e-4);
    EXPECT_NEAR(r.h, c.rect.h, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, Ratio,
                         ::testing::Values(RatioCase{1920, 1080, {0, 0, 1, 1}},
                                           RatioCase{2560, 1080, {0.125f, 0, 0.75f, 1}},
                                           RatioCase{1024, 768, {0, 0.125f, 1, 0.75f}},
                                           RatioCase{0, 0, {0, 0, 1, 1}},  // minimised window
                                           RatioCase{1280, 0, {0, 0, 1, 1}}));

// A window resized again and again: every fit starts from the whole output, so no
// bar of an earlier shape stays behind.
TEST_F(Ratio, ARefitKeepsNoBarsOfTheScreenBefore) {
    // The fixture's GetParam has no value in a plain TEST_F, hence the table of its own.
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> screens;
        ember::Rect rect;
    } rows[] = {
        {"wide, then tall", {{2560, 1080}, {1024, 768}}, {0, 0.125f, 1, 0.75f}},
        {"tall, then wide", {{1024, 768}, {2560, 1080}}, {0.125f, 0, 0.75f, 1}},
        {"tall, then back to 16:9", {{1024, 768}, {1280, 720}}, {0, 0, 1, 1}},
        {"wide, minimised, tall", {{2560, 1080}, {0, 0}, {1024, 768}}, {0, 0.125f, 1, 0.75f}},
    };
    for (const Row& r : rows) {
        gm->gameCamera->rect = {0, 0, 1, 1};
        // The rectangle is not reset between the sizes of a row. If a fit built on the one before,
        // "wide, then tall" would keep x at 0.125 and the width at 0.75.
        for (auto [w, h] : r.screens) gm->SetRatio(w, h);
        const ember::Rect got = gm->gameCamera->rect;
        EXPECT_NEAR(got.x, r.rect.x, 1e-4) << r.name;
        EXPECT_NEAR(got.y, r.rect.y, 1e-4) << r.name;
        EXPECT_NEAR(got.w, r.rect.w, 1e-4) << r.name;
        EXPECT_NEAR(got.h, r.rect.h, 1e-4) << r.name;
    }
}

}  // namespace

namespace emberstep::testing {
namespace {

TEST_F(GameFixture, MenuNavigationIsOffWhileTheHeroIsSteered) {
    ember::EventSystem& events = ember::EventSystem::Get(scene);
    // The switch is set in the frame loop, so each change of state needs a frame before it can be
    // read.
    Frames(1);
    EXPECT_TRUE(events.navigationEnabled);
    Start(StoryStage(1, {BlockRule(1, 60)}));
    Frames(1);
    EXPECT_FALSE(events.navigationEnabled);
    // The menu's selection stays where it was (its window is hidden, not gone).
    ember::GameObject* before = events.selected();
    events.Navigate(ember::NavDirection::Right);
    EXPECT_EQ(events.selected(), before);
    gm->allowInput = false;  // a pause or the end of the run hands the keys back to the menus
    Frames(1);
    EXPECT_TRUE(events.navigationEnabled);
}

}  // namespace
}  // namespace emberstep::testing
