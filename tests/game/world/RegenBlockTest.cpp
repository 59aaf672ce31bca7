// Hand-placed black blocks: tint by kind, breaking once, and regrowing with its
// blink, solid and breakable again once the routine has waited its 2.5 s.
#include <ostream>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/RegenBlock.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

constexpr ember::Color kSceneColour{0.3f, 0.3f, 0.3f, 1};

struct RegenFixture : WorldFixture {
    // Built inactive and activated last, as a layout wakes its pieces.
    RegenBlock* MakeBlack(bool destructible, bool regen) {
        ember::GameObject* g = scene.CreateObject("BlackBlock");
        g->SetTag("BlackBlock");
        g->SetActive(false);
        auto* r = g->AddComponent<ember::SpriteRenderer>(ember::GetSprite("block_iron"));
        r->color = kSceneColour;
        auto* solid = g->AddComponent<ember::BoxCollider2D>(ember::Vec2{1, 1});
        auto* b = g->AddComponent<RegenBlock>();
        b->Iron = ember::GetSprite("block_iron");
        b->Glass = ember::GetSprite("block_glass");
        b->Regen = ember::GetSprite("ring");
        b->spriteRenderer = r;
        b->solidCollider = solid;
        b->isDestructible = destructible;
        b->isRegen = regen;
        g->SetActive(true);
        return b;
    }
};

struct TintCase {
    const char* name;
    bool destructible, regen;
    int expected;  // 0 scene colour, 1 hero colour, 2 enemy colour
};

void PrintTo(const TintCase& c, std::ostream* os) {
    *os << c.name;
}

class BlackBlockTint : public RegenFixture, public ::testing::WithParamInterface<TintCase> {};

TEST_P(BlackBlockTint, TintsOnlyBreakableBlocksByWhetherTheyRegrow) {
    const TintCase& c = GetParam();
    RegenBlock* b = MakeBlack(c.destructible, c.regen);
    const ember::Color want[] = {kSceneColour, gm->PlayerColor.min, gm->EnemyColor.min};
    EXPECT_EQ(b->spriteRenderer->color, want[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlackBlockTint,
                         ::testing::Values(TintCase{"Indestructible", false, false, 0},
                                           TintCase{"IndestructibleRegen", false, true, 0},
                                           TintCase{"BreakableOnce", true, false, 1},
                                           TintCase{"Regrowing", true, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegenFixture, AnIndestructibleBlackBlockIgnoresHits) {
    RegenBlock* b = MakeBlack(false, true);
    b->TakeDamage();
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->solidCollider->enabled());
    EXPECT_TRUE(Effects().empty());
}

TEST_F(RegenFixture, ABreakableOnceBlockIsGoneForGood) {
    RegenBlock* b = MakeBlack(true, false);
    b->TakeDamage();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    ASSERT_EQ(Effects().size(), 1u);
    const ember::ParticleSettings& s = Effects()[0]->particle->settings;
    EXPECT_FLOAT_EQ(s.startSpeed, 7.5f);
    EXPECT_EQ(s.maxParticles, 10);
    EXPECT_EQ(s.startColor.min, gm->PlayerColor.min) << "the shards take the block's own tint";
    Frames(300);
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

// Frames, from the break, after which a routine that waits `waits` one after the
// other is done: each wait ends in the first frame whose game time has reached it
// and the next wait counts from that frame.
int FramesToFinish(double start, const std::vector<float>& waits) {
    double now = start;
    int frames = 0;
    for (float w : waits) {
        const double due = now + double(w);
        do {
            now += double(kDt);
            ++frames;
        } while (now < due);
    }
    return frames;
}

TEST_F(RegenFixture, ARegrowingBlockBlinksFiveTimesAndIsSolidAgainWhenTheWaitsAreOver) {
    RegenBlock* b = MakeBlack(true, true);
    const double breakTime = scene.time.time;
    b->TakeDamage();
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(b->solidCollider->enabled());
    EXPECT_EQ(b->spriteRenderer->sprite, b->Regen);

    std::vector<float> waits{RegenBlock::kRegrowDelay};
    for (int i = 0; i < 10; ++i) waits.push_back(RegenBlock::kBlinkTime);
    const int done = FramesToFinish(breakTime, waits);
    // 1.5 s + ten 0.1 s waits, each rounded up to whole frames.
    EXPECT_GE(done * kDt, 2.5f);

    int regenToGlass = 0;
    const ember::Sprite* last = b->spriteRenderer->sprite;
    for (int f = 1; f < done; ++f) {
        Frames(1);
        if (f == 60) {
            const size_t effects = Effects().size();
            b->TakeDamage();  // a hit while regrowing finds nothing to break
            EXPECT_EQ(b->spriteRenderer->sprite, b->Regen);
            EXPECT_EQ(Effects().size(), effects) << "no second burst";
        }
        const ember::Sprite* now = b->spriteRenderer->sprite;
        if (last == b->Regen && now == b->Glass) ++regenToGlass;
        last = now;
        ASSERT_FALSE(b->isDestructible) << "still regrowing at frame " << f;
        ASSERT_FALSE(b->solidCollider->enabled()) << "frame " << f;
    }
    Frames(1);
    EXPECT_TRUE(b->isDestructible);
    EXPECT_TRUE(b->solidCollider->enabled());
    EXPECT_EQ(b->spriteRenderer->sprite, b->Glass);
    EXPECT_EQ(regenToGlass, 5);

    // And it breaks again.
    b->TakeDamage();
    EXPECT_FALSE(b->solidCollider->enabled());
}

}  // namespace
