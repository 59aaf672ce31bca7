// The Copy boss of stage 30: its opening, swings, gauge, gears, last flight and
// the defeat actor that opens the arena.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

#include "engine/render/SpriteRenderer.h"
#include "game/bosses/CopyGameOver.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/FollowingCamera.h"
#include "game/world/MovingBlock.h"
#include "tests/game/bosses2/LateBossFixture.h"

namespace emberstep::testing {
namespace {

struct CopyFixture : LateBossFixture {
    CopyBoss* boss = nullptr;
    void SetUp() override {
        LateBossFixture::SetUp();
        boss = StartArena<CopyBoss>(30);
        ASSERT_NE(boss, nullptr);
    }
    void ToFight() {
        Wake();
        while (boss->phase() != CopyBoss::Phase::Fighting && Now() < 60) Frames(1);
        ASSERT_EQ(boss->phase(), CopyBoss::Phase::Fighting);
        // Out of the boss's way, so its sword decides nothing here.
        PinHero();
        PutHero(-13, kLateArenaY + 6);
    }
    // A blow that lands whatever window the boss is in.
    void Strike(int damage) {
        boss->isInvincible = false;
        boss->TakeDamage(damage);
    }
    std::vector<MovingBlock*> Gears() const {
        std::vector<MovingBlock*> out;
        for (const ember::ObjectHandle& h : boss->blackGears)
            if (ember::GameObject* g = h.Get()) out.push_back(g->GetComponent<MovingBlock>());
        return out;
    }
};

TEST_F(CopyFixture, TheOpeningTakesFiveSecondsAndTheFirstScheduledAttackActs) {
    Wake();
    const float woke = Now();
    EXPECT_EQ(boss->phase(), CopyBoss::Phase::Opening);
    EXPECT_FALSE(gm->allowInput);
    while (boss->phase() != CopyBoss::Phase::Fighting && Now() < 60) Frames(1);
    EXPECT_NEAR(Now() - woke, 5.0f, 0.1f);
    EXPECT_TRUE(gm->allowInput);
    // attackTime lies in the past at the start, so the swing due 1.5 s in acts.
    Seconds(1.45f);
    EXPECT_EQ(boss->swingsMade, 0);
    Seconds(0.1f);
    EXPECT_EQ(boss->swingsMade, 1);
}

// By the end of its opening the camera has come to rest on the hall: the hero,
// stopped just past the wake line, and the boss waiting for him both show.
TEST_F(CopyFixture, TheOpeningShowsTheHeroAndTheBoss) {
    Wake();
    Seconds(CopyBoss::kOpeningStep * 2 - 0.1f);
    ASSERT_EQ(boss->phase(), CopyBoss::Phase::Opening);
    ExpectShown(View(), {{"hero", hero()->transform()->position()}, {"boss", boss->transform()->position()}});
}

TEST_F(CopyFixture, AnAttackLessThanATenthAfterTheLastIsDropped) {
    ToFight();
    boss->CancelInvoke("Attack");
    boss->Attack();
    boss->Attack();
    Seconds(0.05f);
    boss->Attack();
    EXPECT_EQ(boss->swingsMade, 1);
    Seconds(0.07f);
    boss->Attack();
    EXPECT_EQ(boss->swingsMade, 2);
}

TEST_F(CopyFixture, TheSpecialGaugeEmptiesOverFourSwingsAndRefillsWithTheRing) {
    ToFight();
    boss->CancelInvoke("Attack");
    const float expected[] = {0.75f, 0.5f, 0.25f, 0};
    for (float fill : expected) {
        Seconds(0.2f);
        boss->Attack();
        EXPECT_FLOAT_EQ(boss->gaugeTargetFill, fill);
    }
    EXPECT_EQ(boss->ringsFired, 0);
    Seconds(0.2f);
    const int bullets = CountLive<Bullet>();
    boss->Attack();
    EXPECT_EQ(boss->ringsFired, 1);
    EXPECT_EQ(CountLive<Bullet>() - bullets, CopyBoss::kRingBullets);
    EXPECT_FLOAT_EQ(boss->gaugeTargetFill, 1);
    // The bar follows the target at three fills a second.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(boss->gaugeCurrentFill, 1);
    EXPECT_FLOAT_EQ(boss->specialGauge->transform()->localScale().x, 1);
}

TEST_F(CopyFixture, TheGearsStartOnceOnTheFirstHitThatLeavesFiveOrLess) {
    struct Case {
        int health, damage;
        bool moving;
    };
    const Case cases[] = {{7, 1, false}, {6, 1, true}, {6, 6, true}, {15, 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health << " - " << c.damage);
        boss->gearMoving = false;
        for (MovingBlock* g : Gears()) g->StopMoving();
        boss->Health = c.health;
        boss->phase();
        Strike(c.damage);
        EXPECT_EQ(boss->gearMoving, c.moving);
        for (MovingBlock* g : Gears()) EXPECT_EQ(g->IsInvoking("Moving"), c.moving);
        boss->StopAllRoutines();
    }
    // Once started they are not started again by a later hit.
    for (MovingBlock* g : Gears()) g->StopMoving();
    boss->Health = 4;
    Strike(1);
    for (MovingBlock* g : Gears()) EXPECT_FALSE(g->IsInvoking("Moving"));
}

TEST_F(CopyFixture, TheKillingHitStartsAFifteenSecondUntouchableFlightWithARingEveryTwelveSwings) {
    ToFight();
    boss->Health = 1;
    boss->attackCount = 0;
    Strike(1);
    const float killed = Now();
    const int swings = boss->swingsMade;
    EXPECT_EQ(boss->phase(), CopyBoss::Phase::Flying);
    EXPECT_EQ(boss->Health, 0);
    EXPECT_EQ(boss->AttackMax, CopyBoss::kFlightAttackMax);
    Seconds(5);
    boss->TakeDamage(3);
    EXPECT_EQ(boss->Health, 0);
    EXPECT_EQ(boss->phase(), CopyBoss::Phase::Flying);
    while (boss->phase() == CopyBoss::Phase::Flying && Now() - killed < 30) Frames(1);
    EXPECT_NEAR(Now() - killed, 15.0f, 0.1f);
    const int flightSwings = boss->swingsMade - swings;
    EXPECT_GT(flightSwings, 100);
    EXPECT_EQ(boss->ringsFired, flightSwings / 12);
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    EXPECT_NE(boss->GameOverActor.Get(), nullptr);
}

TEST_F(CopyFixture, TheFlightGaugeStandsStillWhileTheHeroIsDown) {
    ToFight();
    boss->Health = 1;
    Strike(1);
    Seconds(2);
    const float before = boss->flyingGauage;
    EXPECT_LT(before, 100);
    gm->player->SetEnabled(false);
    Seconds(3);
    EXPECT_FLOAT_EQ(boss->flyingGauage, before);
    gm->player->SetEnabled(true);
    Seconds(1);
    EXPECT_NEAR(boss->flyingGauage, before - 100.0f / 15.0f, 0.2f);
}

TEST_F(CopyFixture, TheDefeatActorLandsFadesAndOpensTheArenaThoughTheBossIsOff) {
    ToFight();
    boss->Health = 1;
    Strike(1);
    while (boss->phase() == CopyBoss::Phase::Flying && Now() < 60) Frames(1);
    ember::GameObject* actorObject = boss->GameOverActor.Get();
    ASSERT_NE(actorObject, nullptr);
    auto* actor = actorObject->GetComponent<CopyGameOver>();
    while (!actor->Grounded && Now() < 80) Frames(1);
    ASSERT_TRUE(actor->Grounded);
    EXPECT_EQ(gm->bossDialogue->text, BossLines::At(actor->lines.end, 0));
    ember::GameObject* lid = Piece("Lid");
    EXPECT_TRUE(lid->activeSelf());
    // Fade after 2.5 s, the fade's end opens the arena, DisappearFinal 2.5 s later.
    Seconds(2.5f + 1.3f);
    EXPECT_FALSE(actorObject->activeSelf());
    EXPECT_FALSE(lid->activeSelf());
    EXPECT_TRUE(gm->clearSoul->activeSelf());
    EXPECT_TRUE(boss->IsInvoking("DisappearFinal"));
    Seconds(2.6f);
    EXPECT_FALSE(boss->IsInvoking("DisappearFinal"));
    EXPECT_EQ(FollowingCamera::instance->Target(), gm->playerObject);
    EXPECT_FALSE(gm->bossHud->activeSelf());
}

// When the fade opens the arena the view shows where to go: the lid's gap and
// the goal above it, with the hall it opens out of below.
TEST_F(CopyFixture, TheOpenedArenaIsSeenWithTheLidTheGoalAndTheHall) {
    ToFight();
    boss->Health = 1;
    Strike(1);
    const ember::GameObject* exit = Piece("Exit");
    while (FollowingCamera::instance->Target() != exit && Now() < 90) Frames(1);
    ASSERT_EQ(FollowingCamera::instance->Target(), exit);
    Frames(1);
    ExpectShown(View(), {{"lid's gap", Piece("Lid")->transform()->position()},
                         {"goal", gm->clearSoul->transform()->position()},
                         {"hall's middle", {0, kLateArenaY, 0}}});
}

TEST_F(CopyFixture, TheFirstWinPaysEveryItemPointAndSavesLaterWinsPayThree) {
    struct Case {
        bool rewardedBefore;
        int gems;
    };
    const Case cases[] = {{false, 5}, {true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewardedBefore);
        gm->DisableEnabledObjects();
        gm->CopyBossReward = c.rewardedBefore;
        boss->BlocksDisappear();
        int mega = 0;
        for (DropItems* d : Handed<DropItems>()) mega += d->itemType == ItemType::MegaGem ? 1 : 0;
        EXPECT_EQ(mega, c.gems);
        EXPECT_TRUE(gm->CopyBossReward);
    }
}

}  // namespace
}  // namespace emberstep::testing
