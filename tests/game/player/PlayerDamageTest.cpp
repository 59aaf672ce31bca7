// Hits and their invincibility windows, knock-back halts, and flight.
#include "engine/physics/CircleCollider2D.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {
// Puts a started run's hero at (0, 10) with the opening invincibility already over, so each test
// begins with a hero who can be hurt. The tests then call the hero's methods directly and step
// simulated time to either side of a deadline to pin down how long each state lasts.
struct Damage : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        // Without this wait the opening window would swallow a plain hit, as the "invincible" row
        // below shows.
        Seconds(2.6f);  // past the run start's invincibility
    }
};
}  // namespace

TEST_F(Damage, HitsByModeAndState) {
    struct Row {
        const char* name;
        GameMode mode;
        // The ignore flag is passed as TakeDamage's second argument. It gets a hit past
        // invincibility but not past flight, so the last row keeps all 3 hearts.
        bool invincible, flying, ignore;
        int health;  // after a hit of 1 from 3
    } rows[] = {
        {"story", GameMode::Story, false, false, false, 2},
        {"endless costs three", GameMode::Endless, false, false, false, 0},
        {"invincible", GameMode::Story, true, false, false, 3},
        {"invincible, dead end", GameMode::Story, true, false, true, 2},
        {"flying", GameMode::Story, false, true, true, 3},
    };
    for (const Row& r : rows) {
        // The endless row ends with the hero inactive and input off, and the rows after it need
        // both back.
        hero->gameObject()->SetActive(true);
        gm->allowInput = true;
        gm->CurrentGameMode = r.mode;
        hero->Health = 3;
        // A landed hit leaves this flag on, so it is set again for every row.
        hero->isInvincible = r.invincible;
        hero->Wingged = r.flying;
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        hero->TakeDamage(1, r.ignore);
        EXPECT_EQ(hero->Health, r.health) << r.name;
        const bool hit = r.health < 3;
        EXPECT_EQ(hero->jumpAvaliable, hit) << r.name << ": a landed hit gives the jumps back";
        EXPECT_EQ(hero->gameObject()->activeSelf(), r.health > 0) << r.name;
        EXPECT_EQ(gm->allowInput, r.health > 0) << r.name;
        hero->Wingged = false;
    }
}

TEST_F(Damage, AHitGivesThreeSecondsAndTheLastHitSchedulesNoEnd) {
    hero->Health = 3;
    hero->TakeDamage(1, false);
    EXPECT_TRUE(hero->isInvincible);
    EXPECT_TRUE(hero->animator->GetBool("isInvincible"));
    EXPECT_TRUE(hero->IsInvoking("EndInvincibility"));
    // 2.9 s and then 3.1 s bracket the three-second window.
    Seconds(2.9f);
    EXPECT_TRUE(hero->isInvincible);
    Seconds(0.2f);
    EXPECT_FALSE(hero->isInvincible);

    hero->Health = 1;
    hero->TakeDamage(1, false);
    EXPECT_EQ(hero->Health, 0);
    EXPECT_FALSE(hero->IsInvoking("EndInvincibility"));
    EXPECT_FALSE(hero->gameObject()->activeSelf());
}

TEST_F(Damage, ParryWindowDoesNotBlinkAndKnockBackHaltsForHalfASecond) {
    hero->ParryingInvincibleTime(1);
    EXPECT_TRUE(hero->isInvincible);
    EXPECT_FALSE(hero->animator->GetBool("isInvincible"));
    hero->TakeShock(-6, 4);
    EXPECT_TRUE(hero->isHalted);
    // The shock replaces the velocity with its two arguments.
    EXPECT_EQ(rb->velocity(), (ember::Vec2{-6, 4}));
    // A walk would set the speed to -7.5. It stays -6 because a halted hero ignores walking.
    hero->WalkingLeft();
    EXPECT_EQ(rb->velocity().x, -6);
    Seconds(0.45f);
    EXPECT_TRUE(hero->isHalted);
    Seconds(0.1f);
    EXPECT_FALSE(hero->isHalted);
    // The waits add up to 1.05 s, just past the one-second parry window.
    Seconds(0.5f);
    EXPECT_FALSE(hero->isInvincible);
}

TEST_F(Damage, DeactivationDropsPendingEnds) {
    hero->TakeDamage(1, false);
    hero->TakeShock(1, 1);
    hero->gameObject()->SetActive(false);
    EXPECT_FALSE(hero->IsInvoking());
    hero->gameObject()->SetActive(true);
    // Longer than both the 3 s invincibility and the 0.5 s halt, so a surviving timer would have
    // fired.
    Seconds(3.5f);
    EXPECT_TRUE(hero->isInvincible) << "the cancelled end never comes; SetPlayer restores the run";
    EXPECT_TRUE(hero->isHalted);
}

TEST_F(Damage, FlightByLevel) {
    struct Row {
        int level;
        // Speeds are multiples of the ground values 7.5 and 9.5: twice at level 1, 2.5 times at
        // level 2 and three times at level 3.
        float walk, jump, cooldown;
    } rows[] = {{1, 15, 19, 0.5f}, {2, 18.75f, 23.75f, 0.35f}, {3, 22.5f, 28.5f, 0.2f}};
    for (const Row& r : rows) {
        gm->flyingData = r.level;
        // Refills the gauge that the previous row's flight used up.
        hero->SetPlayer();
        Seconds(2.6f);
        ASSERT_EQ(hero->flyingGauage, 100);
        hero->Fly();
        EXPECT_TRUE(hero->Wingged) << r.level;
        EXPECT_TRUE(hero->isInvincible);
        EXPECT_FLOAT_EQ(hero->walkingSpeed, r.walk);
        EXPECT_FLOAT_EQ(hero->jumpImpulse, r.jump);
        EXPECT_FLOAT_EQ(hero->attackCollder->radius(), 5);
        EXPECT_TRUE(gm->flyingTutorialData);
        Frame();
        EXPECT_FLOAT_EQ(hero->attackCooldown, r.cooldown);
        // Damage is ignored, jumps are unlimited.
        hero->TakeDamage(1, true);
        EXPECT_EQ(hero->Health, hero->maxHealth);
        // Two jumps would spend both on foot; in flight the next frame gives them back.
        hero->Jump();
        hero->Jump();
        Frame();
        EXPECT_TRUE(hero->jumpAvaliable);
        Seconds(9.6f);
        EXPECT_TRUE(hero->Wingged) << "still flying at 9.6 s";
        Seconds(0.4f);
        EXPECT_FALSE(hero->Wingged) << "a flight lasts 10 s";
        EXPECT_FLOAT_EQ(hero->walkingSpeed, 7.5f);
        EXPECT_FLOAT_EQ(hero->attackCollder->radius(), 1.75f);
        EXPECT_TRUE(hero->isInvincible) << "2.5 s after landing";
        Seconds(2.6f);
        EXPECT_FALSE(hero->isInvincible);
        hero->Fly();
        EXPECT_FALSE(hero->Wingged) << "the gauge is empty";
    }
}

TEST_F(Damage, FlightCutShortFromOutsideEndsWithoutTheWindowThenTheRoutineGrantsIt) {
    gm->flyingData = 1;
    hero->SetPlayer();
    Seconds(2.6f);
    hero->Fly();
    Seconds(1);
    hero->EndWingTime();
    EXPECT_FALSE(hero->Wingged);
    EXPECT_FALSE(hero->isInvincible);
    // The flight routine is still running and reaches its own ending on the next frame, which
    // starts the landing window.
    Frame();
    EXPECT_TRUE(hero->isInvincible) << "the routine's own ending";
}
