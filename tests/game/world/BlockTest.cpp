// Pooled stage blocks: iron and glass set-up, breaking, gems and score, and the
// glow and the dead end clearing them.
#include <cmath>
#include <ostream>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/Block.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// One glass break: amount goes to SetBlock, seen says whether the block ever came into view, and
// gems and score are what the break must yield.
struct BreakCase {
    const char* name;
    float amount;
    bool seen;
    size_t gems;
    float score;
};

// Lets GoogleTest show a failing case by its name instead of its raw bytes.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class GlassBreak : public WorldFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(GlassBreak, ReleasesItsGemsRoundedUpAndScoresOnlyWhenSeen) {
    const BreakCase& c = GetParam();
    Block* b = gm->SpawnBlock({4, 7}, 0, 1);
    b->SetBlock(c.amount);
    if (c.seen) {
        b->OnBecameVisible();
        b->OnBecameInvisible();  // seen once is enough
    }
    // Taken after the spawn, so the only change left to see is this block coming back, which
    // raises the count by one.
    const int poolBefore = gm->BlockPool.Count();
    b->TakeDamage();

    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(gm->BlockPool.Count(), poolBefore + 1);
    EXPECT_FLOAT_EQ(gm->RunScore, c.score);
    const auto gems = ActiveItems(ItemType::Gem);
    ASSERT_EQ(gems.size(), c.gems);
    for (DropItems* g : gems) {
        const ember::Vec3 p = g->transform()->position();
        // Gems scatter around the block's own place at (4, 7): x stays within 2.5 to 5.5 and y
        // within 5.5 to 8.5.
        EXPECT_LE(std::fabs(p.x - 4), 1.5f);
        EXPECT_LE(std::fabs(p.y - 7), 1.5f);
    }
    // Fatal on purpose, since the next line indexes the first effect.
    ASSERT_EQ(Effects().size(), 1u);
    const ember::ParticleSettings& s = Effects()[0]->particle->settings;
    EXPECT_FLOAT_EQ(s.startSpeed, 10);
    EXPECT_FLOAT_EQ(s.startSize, 0.75f);
    EXPECT_EQ(s.maxParticles, 3);
    EXPECT_EQ(s.sprite, b->Glass);
    EXPECT_EQ(s.startColor.min, gm->PlayerColor.min);
}

// The score is 40 per unit of amount and is not rounded, while gems round up: 2.5 gives 3 gems but
// 100 points, and 0.2 gives 1 gem and 8 points. An unseen block still drops its gems.
INSTANTIATE_TEST_SUITE_P(Amounts, GlassBreak,
                         ::testing::Values(BreakCase{"OneSeen", 1, true, 1, 40},
                                           BreakCase{"TwoAndAHalfSeen", 2.5f, true, 3, 100},
                                           BreakCase{"TwoAndAHalfUnseen", 2.5f, false, 3, 0},
                                           BreakCase{"AFifthSeen", 0.2f, true, 1, 8},
                                           BreakCase{"ThreeSeen", 3, true, 3, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFixture, IronIgnoresHitsAndBreaksOnlyInFlightWithoutReward) {
    Block* b = gm->SpawnBlock({0, 0}, 0, 1);
    // An amount of 0 is what makes a block iron; any amount above 0 used in these tests makes
    // glass.
    b->SetBlock(0);
    b->OnBecameVisible();
    EXPECT_FALSE(b->isDestructible);
    EXPECT_EQ(b->spriteRenderer->sprite, b->Iron);
    EXPECT_EQ(b->spriteRenderer->color, gm->White.min);

    // TakeDamage leaves iron whole and without shards; only BreakNow below gets through.
    b->TakeDamage();
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(Effects().empty());

    b->BreakNow();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // The block was seen, so the missing score comes from its being iron and not from the
    // visibility rule.
    EXPECT_FLOAT_EQ(gm->RunScore, 0);
    EXPECT_TRUE(ActiveItems(ItemType::Gem).empty());
    ASSERT_EQ(Effects().size(), 1u);
    const ember::ParticleSettings& s = Effects()[0]->particle->settings;
    EXPECT_FLOAT_EQ(s.startSpeed, 25);
    EXPECT_EQ(s.sprite, b->Iron);
    EXPECT_EQ(s.startColor.max, gm->White.max) << "iron shards take the whole white gradient";
}

TEST_F(WorldFixture, BreakingGlassInFlightIsAnOrdinaryBreak) {
    Block* b = gm->SpawnBlock({0, 0}, 0, 1);
    b->SetBlock(2);
    b->OnBecameVisible();
    // BreakNow on seen glass pays like TakeDamage: amount 2 gives 2 gems and 2 * 40 = 80 points.
    b->BreakNow();
    EXPECT_EQ(ActiveItems(ItemType::Gem).size(), 2u);
    EXPECT_FLOAT_EQ(gm->RunScore, 80);
}

TEST_F(WorldFixture, ReuseForgetsTheLastLife) {
    Block* b = gm->SpawnBlock({0, 0}, 0, 1);
    b->SetBlock(1);
    b->OnBecameVisible();
    // The body is made dynamic and set moving first, because a block left at its defaults would
    // pass the checks below even if reuse reset nothing.
    b->rigidbody->SetBodyType(ember::RigidbodyType2D::Dynamic);
    b->rigidbody->SetVelocity({3, -4});
    b->gameObject()->SetActive(false);

    // The pool hands the same block out again at its tail's turn; take it directly.
    b->gameObject()->SetActive(true);
    b->SetBlock(0);
    // SetBlock is called without a new OnBecameVisible, so a true value here could only be left
    // over from the earlier use.
    EXPECT_FALSE(b->Showed);
    EXPECT_FALSE(b->Visible) << "a parked block hears nothing from the camera";
    EXPECT_EQ(b->rigidbody->bodyType(), ember::RigidbodyType2D::Kinematic);
    EXPECT_EQ(b->rigidbody->velocity(), (ember::Vec2{0, 0}));
    EXPECT_EQ(b->spriteRenderer->sprite, b->Iron);
    b->OnBecameVisible();
    b->TakeDamage();
    EXPECT_TRUE(b->gameObject()->activeSelf()) << "iron now, whatever it was before";
}

TEST_F(WorldFixture, TheGlowKnocksSeenBlocksLooseAndClearsUnseenOnes) {
    // Both blocks are iron at the same height, so what tells them apart is that only this one has
    // been seen.
    Block* seen = gm->SpawnBlock({0, 20}, 0, 1);
    seen->SetBlock(0);
    seen->OnBecameVisible();
    Block* unseen = gm->SpawnBlock({6, 20}, 0, 1);
    unseen->SetBlock(0);
    Probe("Light", {0, 20});
    Probe("Light", {6, 20});
    // Contacts are delivered by the physics step, so nothing happens to the blocks until it runs.
    Step();
    EXPECT_TRUE(seen->gameObject()->activeSelf());
    EXPECT_EQ(seen->rigidbody->bodyType(), ember::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(unseen->gameObject()->activeSelf());
}

TEST_F(WorldFixture, TheDeadEndRemovesBlocksIntoTheirPool) {
    Block* b = gm->SpawnBlock({0, 30}, 0, 1);
    // Seen glass of amount 2 would be worth 2 gems and 80 points if broken, which makes the empty
    // results below meaningful.
    b->SetBlock(2);
    b->OnBecameVisible();
    const int before = gm->BlockPool.Count();
    gm->deadEnd->SetActive(true);
    // The dead end is moved to one unit above the block before the step, so that the step finds
    // them touching.
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 31, 0});
    Step();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(gm->BlockPool.Count(), before + 1);
    EXPECT_TRUE(ActiveItems(ItemType::Gem).empty()) << "the dead end takes blocks without breaking them";
    EXPECT_FLOAT_EQ(gm->RunScore, 0);
}

}  // namespace
