// The generator's layout rules, checked on the objects it hands out.
#include <cmath>

#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Stages are built from small StageData rules and judged by the positions, rotations and counts of
// the objects handed out, or by what is left in the pools. Apart from the rounding table, a test
// shapes its data with StoryStage and BlockRule, then calls Start, which lays a first batch of 15
// rows. Tests that need a second batch lift the hero past nextLevelHeightCache and run one frame.
// Layout depends on scene.random, so tests that start several stages reseed it and clear the
// previous objects first.
bool OnTenthGrid(float v) {
    return std::fabs(v * 10 - std::round(v * 10)) < 2e-3f;
}

// Blocks of the generated rows, without the three floor blocks.
std::vector<Block*> RowBlocks(GameFixture& f) {
    std::vector<Block*> b = f.Handed<Block>();
    // Relies on Handed listing the floor first and on at least three blocks being there.
    // Afterwards index 0 is the first block of the first row, so row and column can be computed
    // from an index.
    b.erase(b.begin(), b.begin() + 3);
    return b;
}

struct RoundCase {
    float in, out;
};

TEST(RoundUpToTenth, RaisesToTheNextMultipleOfATenth) {
    // Rounding goes towards positive infinity, so -1.25 becomes -1.2, not -1.3. Values already on
    // the grid must stay despite float error (3.2, 12.3), yet 7.0001 must still rise to 7.1, which
    // limits how much error may be forgiven.
    const RoundCase cases[] = {{3.14f, 3.2f}, {-1.25f, -1.2f}, {3.2f, 3.2f},  {0, 0},
                               {-0.05f, 0},   {7.0001f, 7.1f}, {12.3f, 12.3f}};
    for (const RoundCase& c : cases) EXPECT_FLOAT_EQ(RoundUpToTenth(c.in), c.out) << c.in;
}

TEST_F(GameFixture, FirstSixRowsOfAStageHoldNoEnemyAndTheFirstBatchNoElite) {
    StageData d = StoryStage(0, {BlockRule(0, 0), {ObjectType::Spirit, {1}}, {ObjectType::Chaser, {}}});
    d.enemyOccur = 100;
    d.eliteOccur = 100;
    PinHero();
    Start(d);
    // Every roll passes at 100 %, so only the held-back rows are empty.
    EXPECT_EQ(Handed<SpiritEnemy>().size(), 9u);
    EXPECT_TRUE(Handed<ChaserEnemy>().empty());
    // Being above the cached height makes the next frame build batch two. That batch has no
    // held-back rows, so it adds 15 spirits to the 15 - 6 = 9 of the first.
    PutHero(0, gm->nextLevelHeightCache + 1);
    Frames(1);
    ASSERT_EQ(gm->batchesMade, 2);
    EXPECT_EQ(Handed<SpiritEnemy>().size(), 9u + 15u);
    // One elite at most while any is in play.
    EXPECT_EQ(Handed<ChaserEnemy>().size(), 1u);
    EXPECT_EQ(gm->ChaserPool.Count(), 0);
}

TEST_F(GameFixture, EmptyEnemyListsPlaceNoEnemyWhateverTheChance) {
    StageData d = StoryStage(0, {BlockRule(1, 60)});
    d.enemyOccur = 100;
    d.eliteOccur = 100;
    PinHero();
    Start(d);
    PutHero(0, gm->nextLevelHeightCache + 1);
    Frames(1);
    // Pools are counted here instead of handed objects, which covers these kinds in two sums: a
    // placed enemy would have left its pool and lowered one of them.
    EXPECT_EQ(gm->SpiritPool.Count() + gm->SparkPool.Count() + gm->AlienPool.Count(), 45);
    EXPECT_EQ(gm->ChaserPool.Count() + gm->SpiralPool.Count() + gm->CloudPool.Count(), 3);
}

TEST_F(GameFixture, TiltedClusterTurnsWithItsSpikesAboutTheCursor) {
    // A full top row of iron, a spike on each, every cluster tilted.
    Start(StoryStage(1, {BlockRule(2, 0, 0, 100, 100)}));
    std::vector<Block*> blocks = RowBlocks(*this);
    std::vector<Spike*> spikes = Handed<Spike>();
    ASSERT_EQ(blocks.size(), 45u);
    ASSERT_EQ(spikes.size(), 45u);
    int left = 0, right = 0;
    for (size_t row = 0; row < 15; ++row) {
        // The blocks of a row share one tilt, so the first one's rotation stands for the row; the
        // loop below holds the spikes to it too.
        const float rot = blocks[row * 3]->transform()->rotation();
        ASSERT_TRUE(std::fabs(rot - 45) < 1e-3 || std::fabs(rot + 45) < 1e-3) << rot;
        (rot > 0 ? left : right)++;
        // Cells stand at (c - 1, +1) around the cursor, turned with it.
        const ember::Vec2 up = ember::mathf::Rotate({0, 1}, rot);
        const ember::Vec3 mid = blocks[row * 3 + 1]->transform()->position();
        // The middle cell is offset by (0, 1) before turning, so taking the turned offset away
        // gives back the cursor. Only this pivot has to lie on the tenth grid; the turned blocks
        // generally do not.
        const ember::Vec2 pivot{mid.x - up.x, mid.y - up.y};
        EXPECT_TRUE(OnTenthGrid(pivot.x) && OnTenthGrid(pivot.y)) << pivot.x << ", " << pivot.y;
        for (int c = 0; c < 3; ++c) {
            // At 45 degrees the left cell (-1, 1) turns to about (-1.414, 0) and the right cell
            // (1, 1) to about (0, 1.414).
            const ember::Vec2 cell = ember::mathf::Rotate({float(c - 1), 1}, rot);
            const ember::Vec3 b = blocks[row * 3 + size_t(c)]->transform()->position();
            EXPECT_NEAR(b.x, pivot.x + cell.x, 1e-4);
            EXPECT_NEAR(b.y, pivot.y + cell.y, 1e-4);
            const ember::Vec3 s = spikes[row * 3 + size_t(c)]->transform()->position();
            EXPECT_NEAR(s.x, b.x, 1e-4);
            EXPECT_NEAR(s.y, b.y, 1e-4);
            EXPECT_NEAR(spikes[row * 3 + size_t(c)]->transform()->rotation(), rot, 1e-3);
        }
    }
    // Both directions must turn up among the 15 rows, or one sign of the rotation would go
    // unchecked.
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_FLOAT_EQ(gm->mapCursor->transform()->rotation(), 0) << "no tilt is left between rows";
}

TEST_F(GameFixture, StraightStepAfterATiltedRowLeansWithTheTilt) {
    // Single blocks sit exactly at the cursor, so block to block is the cursor's step.
    int straightLeft = 0, straightRight = 0;
    for (int seed = 1; seed <= 4; ++seed) {
        scene.random.Seed(uint64_t(seed));
        // Start runs repeatedly in one scene, so the last stage is cleared and the mode set back
        // to Ready; the count of 15 below must describe one stage alone.
        gm->DisableEnabledObjects();
        gm->CurrentGameMode = GameMode::Ready;
        Start(StoryStage(1, {BlockRule(0, 0, 0, 0, 100)}));
        std::vector<Block*> b = RowBlocks(*this);
        ASSERT_EQ(b.size(), 15u);
        for (size_t i = 0; i + 1 < b.size(); ++i) {
            const float rot = b[i]->transform()->rotation();
            const ember::Vec3 p = b[i]->transform()->position(), q = b[i + 1]->transform()->position();
            EXPECT_TRUE(OnTenthGrid(q.x) && OnTenthGrid(q.y));
            const float dx = q.x - p.x, dy = q.y - p.y;
            // A straight step of length L turned by 45 degrees: |dx| and dy both L x 0.7071,
            // L from blockInterval to blockInterval + 1, then raised to the grid.
            if (std::fabs(std::fabs(dx) - dy) > 0.15f) continue;
            EXPECT_GE(dy, 3 * 0.7071f - 1e-3);
            EXPECT_LE(dy, 4 * 0.7071f + 0.1f);
            if (rot > 0) {
                EXPECT_LT(dx, 0) << "counter-clockwise tilt leans the next row to the left";
                ++straightLeft;
            } else {
                EXPECT_GT(dx, 0);
                ++straightRight;
            }
        }
    }
    EXPECT_GT(straightLeft, 0);
    EXPECT_GT(straightRight, 0);
}

TEST_F(GameFixture, UpOnlyKeepsTheCursorOverTheStartAndOnTheGrid) {
    StageData d = StoryStage(1, {BlockRule(3, 50, 30, 30, 100, 50, 50)});
    d.StageAlgorithm = StageData::Algorithm::UpOnly;
    Start(d);
    // Every row is tilted here, yet the climb must not drift sideways.
    EXPECT_FLOAT_EQ(cursor().x, 0);
    EXPECT_TRUE(OnTenthGrid(cursor().y));
    // Rows climb at least one interval apart.
    EXPECT_GE(cursor().y, 5 + 15 * 3);
    // With the start at 5, fifteen steps of 3 to 5.1 end between 50 and 81.5.
    EXPECT_LE(cursor().y, 5 + 15 * (3 + 2 + 0.1f));
}

TEST_F(GameFixture, ShapeThreeWithNoCellChanceIsASingleBlockAtTheCursor) {
    StageData d = StoryStage(1, {BlockRule(3, 0)});
    d.StageAlgorithm = StageData::Algorithm::UpOnly;
    Start(d);
    std::vector<Block*> b = RowBlocks(*this);
    ASSERT_EQ(b.size(), 15u);
    // The first row is placed before any step is taken, so it shows the cursor's starting height.
    EXPECT_FLOAT_EQ(b[0]->transform()->position().y, 5);
    for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_FLOAT_EQ(b[i]->transform()->position().x, 0);
        if (i == 0) continue;
        // One filled row: one interval plus up to 1.0, raised to the grid.
        const float step = b[i]->transform()->position().y - b[i - 1]->transform()->position().y;
        EXPECT_GE(step, 3 - 1e-4);
        EXPECT_LE(step, 4.1f + 1e-4);
    }
}

TEST_F(GameFixture, AtMostOneRockPerBatchAndGearRowsCarryNothing) {
    StageData d = StoryStage(0, {BlockRule(1, 100, 0, 100, 0, 100, 100), {ObjectType::Gear, {45, 3}}});
    PinHero();
    Start(d);
    EXPECT_LE(Handed<Rock>().size(), 1u);
    PutHero(0, gm->nextLevelHeightCache + 1);
    Frames(1);
    EXPECT_LE(Handed<Rock>().size(), 2u);
    const size_t gears = Handed<Gear>().size();
    // Two batches make 30 rows and a gear takes a whole one. With 4 gears, 26 rows remain and 78
    // spikes are due; a spike on a gear row would break the equality.
    const size_t clusterRows = 30 - gears;
    EXPECT_GT(gears, 0u);
    // Every cluster row: three iron blocks, each with its spike.
    EXPECT_EQ(Handed<Spike>().size(), clusterRows * 3);
}

TEST_F(GameFixture, GemChanceMakesGlassBlocksThatNeverCarrySpikes) {
    Start(StoryStage(1, {BlockRule(2, 100, 50, 100)}));
    std::vector<Block*> b = RowBlocks(*this);
    int glass = 0;
    for (Block* block : b) glass += block->isDestructible ? 1 : 0;
    EXPECT_GT(glass, 0);
    EXPECT_LT(glass, int(b.size()));
    for (Spike* s : Handed<Spike>()) {
        const ember::Vec3 p = s->transform()->position();
        // Starts false so that a spike matching no block's position fails as well as one on glass.
        bool onIron = false;
        for (Block* block : b) {
            const ember::Vec3 q = block->transform()->position();
            if (std::fabs(q.x - p.x) < 1e-3 && std::fabs(q.y - p.y) < 1e-3) onIron = !block->isDestructible;
        }
        EXPECT_TRUE(onIron) << p.x << ", " << p.y;
    }
}

TEST_F(GameFixture, WithNoGemsAGemRollLeavesAnIronBlockThatTakesItsSpike) {
    // The same shape gave three blocks a row at cell chance 0; at 100 it gives six, of which only
    // the upper three take spikes.
    StageData d = StoryStage(1, {BlockRule(2, 100, 100, 100)});
    d.gemAmount = 0;
    Start(d);
    const std::vector<Block*> b = RowBlocks(*this);
    ASSERT_EQ(b.size(), 15u * 6);
    for (Block* block : b) EXPECT_FALSE(block->isDestructible);
    // Each row's three columns: a spike on the top block of each.
    EXPECT_EQ(Handed<Spike>().size(), 15u * 3);
}

TEST_F(GameFixture, SameSeedSameLayout) {
    auto layout = [&](uint64_t seed) {
        scene.random.Seed(seed);
        gm->DisableEnabledObjects();
        gm->CurrentGameMode = GameMode::Ready;
        Start(StoryStage(1, {BlockRule(3, 50, 20, 30, 30, 30, 30), {ObjectType::Gear, {45, 2}}}));
        std::vector<float> v;
        // Positions are stored in list order and compared exactly, so a repeated seed must
        // reproduce the order of placement too.
        for (ember::GameObject* g : gm->enabledObjects) {
            v.push_back(g->transform()->position().x);
            v.push_back(g->transform()->position().y);
        }
        return v;
    };
    const std::vector<float> a = layout(11), b = layout(11), c = layout(12);
    EXPECT_EQ(a, b);
    // Guards against a layout that ignores the seed, which would pass the equality above.
    EXPECT_NE(a, c);
}

}  // namespace
