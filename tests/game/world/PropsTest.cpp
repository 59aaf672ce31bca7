// Boxes, rocks and spikes: what cracking pays, durability, landings, and the
// spike's pop-up.
#include <cmath>
#include <ostream>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

TEST_F(WorldFixture, ASeenBoxPaysItsScoreAndUsuallyAGem) {
    // Over many boxes about one in twenty gives a drop-table item instead of the gem.
    constexpr int kBoxes = 400;
    // Lays the boxes on a grid of 20 columns, two units apart: i = 45 is column 5, row 2, so x =
    // 10 and y = kClear + 4. Each is cracked before the next is spawned, so one box at a time is
    // out of the pool.
    for (int i = 0; i < kBoxes; ++i) {
        Box* b = gm->SpawnBox({float(i % 20) * 2, kClear + float(i / 20) * 2});
        b->SetBox();
        // Has to follow SetBox: setting a box up again after it was seen takes its pay away, as
        // the table test further down shows.
        b->OnBecameVisible();
        b->Crack();
        EXPECT_FALSE(b->gameObject()->activeSelf());
    }
    EXPECT_FLOAT_EQ(gm->RunScore, 350.0f * kBoxes);
    // One in twenty of 400 is 20, so about 380 gems are expected. The bounds of 360 and 396 leave
    // room for chance yet still fail if the other drops stop coming or become common.
    const size_t gems = ActiveItems(ItemType::Gem).size();
    EXPECT_GT(gems, size_t(kBoxes * 0.90));
    EXPECT_LT(gems, size_t(kBoxes * 0.99));
    EXPECT_EQ(gm->BoxPool.Count(), 50) << "every box went back";
}

// Being seen earlier is not enough; the box has to be in view when it cracks. Score, items and
// effects are checked separately because each could leak out by itself.
TEST_F(WorldFixture, ABoxCrackedOffScreenGivesNothing) {
    Box* b = gm->SpawnBox({0, kClear});
    b->SetBox();
    b->OnBecameVisible();
    b->OnBecameInvisible();
    b->Crack();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gm->RunScore, 0);
    EXPECT_EQ(ItemsHandedOut(), 0u);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(WorldFixture, DaggersCrackBoxesAndRocksAtOnceAndTheDeadEndJustRemovesThem) {
    Box* box = gm->SpawnBox({0, kClear});
    box->SetBox();
    box->OnBecameVisible();
    Rock* rock = gm->SpawnRock({10, kClear});
    rock->SetRock();
    rock->OnBecameVisible();
    rock->rigidbody->SetBodyType(ember::RigidbodyType2D::Kinematic);  // keep it where the dagger is
    Probe("PlayerSpecial", {0, kClear});
    Probe("PlayerSpecial", {10, kClear});
    // Contacts are found while stepping, so nothing breaks until here. One step serves both
    // probes, which shows that the rock's durability of 3 does not make it outlast a dagger.
    Step();
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_FALSE(rock->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gm->RunScore, 350 + 2500);

    Box* late = gm->SpawnBox({30, 5});
    late->SetBox();
    late->OnBecameVisible();
    // Brings the dead end to one unit above the box. The box has been seen, so a player's hit
    // would have paid 350; the total staying at 2850 shows that the cause of the break decides the
    // pay.
    gm->deadEnd->transform()->SetPosition(ember::Vec3{30, 6, 0});
    Step();
    EXPECT_FALSE(late->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gm->RunScore, 350 + 2500) << "the dead end pays nothing";
}

TEST_F(WorldFixture, BoxesAndRocksPayOnlyWhenSeenSinceTheirSetUp) {
    // Seen since set-up pays; on screen but set up again there (reused in view)
    // breaks without pay; off screen breaks silently.
    enum class View { Seen, SetUpInView, GoneOffScreen };
    struct Row {
        const char* name;
        View view;
        float boxScore, rockScore;
        bool boxLeavesSomething;  // the gem or the break effect
    } rows[] = {
        {"seen", View::Seen, 350, 2500, true},
        {"set up in view", View::SetUpInView, 0, 0, true},
        {"gone off screen", View::GoneOffScreen, 0, 0, false},
    };
    for (const Row& r : rows) {
        // Plays one row's history on a piece. The set-up comes in as a callable because SetBox and
        // SetRock belong to different types, while the visibility calls go through StagePiece.
        auto look = [&](StagePiece* p, auto setUp) {
            setUp();
            p->OnBecameVisible();
            // The second set-up wipes the earlier sighting although the piece is still on screen,
            // so it breaks with an effect but scores 0.
            if (r.view == View::SetUpInView) setUp();
            if (r.view == View::GoneOffScreen) p->OnBecameInvisible();
        };
        gm->RunScore = 0;
        // Taken before the crack so that a gem from an earlier row is not credited to this one.
        const size_t items = ItemsHandedOut();
        Box* box = gm->SpawnBox({0, kClear});
        look(box, [&] { box->SetBox(); });
        box->Crack();
        EXPECT_FLOAT_EQ(gm->RunScore, r.boxScore) << r.name;
        EXPECT_EQ(ItemsHandedOut() > items || !Effects().empty(), r.boxLeavesSomething) << r.name;

        gm->RunScore = 0;
        Rock* rock = gm->SpawnRock({4, kClear});
        look(rock, [&] { rock->SetRock(); });
        // Matches the full durability of 3, so one hit is enough to crack it.
        rock->TakeDamage(3);
        EXPECT_FALSE(rock->gameObject()->activeSelf()) << r.name;
        EXPECT_FLOAT_EQ(gm->RunScore, r.rockScore) << r.name;
        // Clears the effects for the next row. Left on, they would satisfy its Effects() check and
        // make the off-screen box seem to leave something behind.
        for (Particles* p : Effects()) p->gameObject()->SetActive(false);
    }
}

struct SlideCase {
    const char* name;
    // Also used as the downward speed, so the rock approaches along a diagonal.
    float speed;  // across the block's top, units per second
    bool thud;
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

class RockLanding : public WorldFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(RockLanding, OnlyARockMeetingABlockAtSomeSpeedThuds) {
    const SlideCase& c = GetParam();
    Block* floor = gm->SpawnBlock({0, kClear}, 0, 1);
    floor->SetBlock(0);
    // Just clear of the block's top, drifting onto it without falling.
    constexpr float kResting = kClear + 0.5f + 0.62f;  // the block's top plus the rock's radius
    Rock* r = gm->SpawnRock({0, kResting + 0.01f});
    r->SetRock();
    r->OnBecameVisible();
    // With gravity on, even the creeping rock would gather speed and blur the two cases. Without
    // it the 0.01 gap closes at the given speed: 0.2 s at 0.05, 0.005 s at 2.
    r->rigidbody->SetGravityScale(0);
    r->rigidbody->SetVelocity({c.speed, -c.speed});
    bool thud = false;
    for (int f = 0; f < 121 && !thud; ++f) {
        Frames(1);
        for (Particles* p : Effects())
            if (p->particle->settings.sprite == r->rockIcon) thud = true;
    }
    EXPECT_EQ(thud, c.thud);
    if (!c.thud) {
        EXPECT_NEAR(r->transform()->position().y, kResting, 0.02f) << "it did meet the block";
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, RockLanding,
                         ::testing::Values(SlideCase{"Creeping", 0.05f, false},
                                           SlideCase{"Landing", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RockCase {
    const char* name;
    int power, hitsToCrack;
};

void PrintTo(const RockCase& c, std::ostream* os) {
    *os << c.name;
}

class RockHits : public WorldFixture, public ::testing::WithParamInterface<RockCase> {};

// Hits needed are 3 divided by the power, rounded up. Power 2 leaves 1 after the first hit, so the
// rock survives, and the second hit takes more than is left and cracks it.
TEST_P(RockHits, DurabilityThreeTakesHitsByPower) {
    const RockCase& c = GetParam();
    Rock* r = gm->SpawnRock({0, kClear});
    r->SetRock();
    r->OnBecameVisible();
    // Covers the hits before the last one: two for power 1, one for power 2, none for power 3.
    for (int hit = 1; hit < c.hitsToCrack; ++hit) {
        r->TakeDamage(c.power);
        ASSERT_TRUE(r->gameObject()->activeSelf()) << "survives hit " << hit;
        Frames(1);
        EXPECT_TRUE(r->animator->IsInState("Hit")) << "a hit it survives makes it flinch";
        // Lets the flinch finish, so that the next hit's "Hit" state cannot be a leftover of this
        // one.
        Frames(40);
        EXPECT_TRUE(r->animator->IsInState("Idle")) << "and it settles again";
    }
    r->TakeDamage(c.power);
    EXPECT_FALSE(r->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gm->RunScore, 2500);

    // Reused from the pool it starts whole again.
    Rock* again = gm->SpawnRock({0, kClear});
    again->SetRock();
    EXPECT_EQ(again->Durability, 3);
    EXPECT_FALSE(again->Destroyed);
}

INSTANTIATE_TEST_SUITE_P(Powers, RockHits,
                         ::testing::Values(RockCase{"One", 1, 3}, RockCase{"Two", 2, 2},
                                           RockCase{"Three", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFixture, ARockLandingOnABlockOnScreenThuds) {
    Block* floor = gm->SpawnBlock({0, kClear}, 0, 1);
    floor->SetBlock(0);
    Rock* r = gm->SpawnRock({0, kClear + 3});
    r->SetRock();
    r->OnBecameVisible();
    Particles* thud = nullptr;
    for (int f = 0; f < 200 && !thud; ++f) {
        Frames(1);
        // Other effects may be active, so the thud is recognised by carrying the rock's own
        // sprite.
        for (Particles* p : Effects())
            if (p->particle->settings.sprite == r->rockIcon) thud = p;
    }
    ASSERT_NE(thud, nullptr);
    // Half the world height below the centre: at a scale of 1.2 that is 0.6 down. The comparison
    // allows 0.1 for the rock's movement within the frame.
    const float bottom = r->transform()->position().y - 0.5f * r->transform()->lossyScale().y;
    EXPECT_NEAR(thud->transform()->position().y, bottom, 0.1f);
    EXPECT_EQ(thud->particle->settings.maxParticles, 5);
}

TEST_F(WorldFixture, ASpikePopsUpForTheHerosFootAndSinksWhenItsAnimationEnds) {
    Spike* s = gm->SpawnSpike({0, kClear}, 0, 1);
    ember::Transform* teeth = s->gameObject()->transform()->Find("Teeth");
    ASSERT_NE(teeth, nullptr);
    Frames(3);
    // The resting height is measured, not written as a constant, so the later checks hold if the
    // template's scale changes.
    const float down = teeth->localScale().y;
    EXPECT_FALSE(s->animator->GetBool("SpikeUp"));

    Probe("PlayerFoot", {0, kClear + 1});
    Step();
    EXPECT_TRUE(s->animator->GetBool("SpikeUp"));
    Frames(30);
    EXPECT_GT(teeth->localScale().y, down * 2) << "the teeth stand up";
    Frames(150);
    EXPECT_FALSE(s->animator->GetBool("SpikeUp")) << "its animation's end event lowers it";
    EXPECT_FLOAT_EQ(teeth->localScale().y, down);
}

TEST_F(WorldFixture, TheGlowClearsSpikesIntoTheirPool) {
    Spike* s = gm->SpawnSpike({0, kClear}, 0, 1);
    // Read after the spawn, so the extra one can only be this spike coming back.
    const int pool = gm->SpikePool.Count();
    Probe("Light", {0, kClear + 1});
    Step();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(gm->SpikePool.Count(), pool + 1);
}

}  // namespace
