// What hurts the hero through his heart sensors, how a crush and the dead end put
// him back, his defeat, and the game-over offer that follows it.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameOverPanel.h"
#include "game/player/PlayerGameOver.h"
#include "game/player/PlayerInnerHeartTrigger.h"
#include "game/world/FollowingCamera.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {
// The common starting point: a run under way, the hero floating at (0, 10) and the start's 2.5 s
// of invincibility over. Without the wait the first ordinary hit of a test would be ignored.
struct Defeat : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        Seconds(2.6f);  // past the run start's invincibility
    }

    // The dead end, active, with its top edge at y.
    void DeadEndAt(float x, float y) {
        // Moved first and switched on second, so that it does not become active at its old place
        // and touch something there.
        gm->deadEnd->transform()->SetPosition(ember::Vec3{x, y, 0});
        gm->deadEnd->SetActive(true);
    }
    // Nothing of the stage left but what the test builds.
    void ClearStage() { gm->DisableEnabledObjects(); }

    ember::Vec2 HeroAt() const { return hero->transform()->position().xy(); }

    // Counts the objects of that name that are still in play. The scene's list can hold destroyed
    // or inactive ones, which would make a figure that is already finished look like a second one.
    int Live(const char* name) const {
        int n = 0;
        for (ember::GameObject* g : scene.objects())
            if (!g->destroyed() && g->activeInHierarchy() && g->name() == name) ++n;
        return n;
    }
    bool PanelShown() const { return gm->GameOverShown(); }
};
}  // namespace

TEST_F(Defeat, TheOuterHeartTakesFoesAndNothingElse) {
    struct Row {
        const char* tag;
        GameMode mode;
        // A foe's touch costs one heart in Story, 5 to 4, and three in Endless, 5 to 2. An item or
        // a block costs nothing.
        int health;  // after the touch, from 5
    } rows[] = {
        {"EnemyBullet", GameMode::Story, 4}, {"Enemy", GameMode::Story, 4},
        {"EnemyMelee", GameMode::Story, 4},  {"EnemyBullet", GameMode::Endless, 2},
        {"Item", GameMode::Story, 5},        {"Block", GameMode::Story, 5},
    };
    for (const Row& r : rows) {
        ClearStage();
        gm->CurrentGameMode = r.mode;
        hero->Health = 5;
        // A hit in the row before opened an invincibility window, which would hide the damage in
        // this row.
        hero->EndInvincibility();
        // Both jumps are used up beforehand, so a jump that is available afterwards was given back
        // by the touch.
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        PutHero(20, 10);
        // A trigger over his outer heart, clear of his inner core.
        ember::GameObject* foe = SolidBlock({20, 10.7f}, r.tag, true);
        Frames(3);
        EXPECT_EQ(hero->Health, r.health) << r.tag << " in mode " << int(r.mode);
        // The jump returns exactly in the rows where a foe took health. The next test shows that
        // being a foe is what counts, not the loss itself.
        EXPECT_EQ(hero->jumpAvaliable, r.health < 5) << r.tag;
        // Removed, and a frame run, before the next row puts another object in the same place.
        scene.Destroy(foe);
        Frames(1);
    }
}

TEST_F(Defeat, AFoeOnAnInvincibleHeroStillGivesTheJumpsBack) {
    hero->Health = 3;
    // A five second window outlasts the few frames of this test, so the health must stay at 3
    // while the jumps still come back.
    hero->ParryingInvincibleTime(5);
    hero->jumpAvaliable = hero->secondJumpAvaliable = false;
    PutHero(20, 10);
    SolidBlock({20, 10.7f}, "EnemyBullet", true);
    Frames(3);
    EXPECT_EQ(hero->Health, 3);
    EXPECT_TRUE(hero->jumpAvaliable);
}

TEST_F(Defeat, InvincibilityWindowsAndTheirRetiming) {
    // Each case opens the run-start window at 0, does something at 1 s, and must
    // end the window at `end` seconds (and not a frame before).
    enum class Act { Nothing, DeadEnd, Special, Parry };
    struct Row {
        const char* name;
        Act act;
        // Seconds from the start of the row. The act comes at 1 s, so the dead end's hit ends it
        // at 1 + 3 = 4, the special attack at 1 + 2 = 3 and the parry at 1 + 1 = 2. The parry's
        // end is earlier than the untouched 2.5: the new time replaces the old one, and the longer
        // of the two does not win.
        float end;
    } rows[] = {
        {"run start", Act::Nothing, 2.5f},
        {"the dead end hurts through it and restarts a hit's 3 s", Act::DeadEnd, 4.0f},
        {"a special attack moves its end to 2 s later", Act::Special, 3.0f},
        {"a parry replaces it with 1 s", Act::Parry, 2.0f},
    };
    for (const Row& r : rows) {
        // Opens the run-start window again, which is what makes the rows independent of one
        // another.
        hero->SetPlayer();
        // Enough health that the dead end's hit hurts without defeating him, as a defeat would cut
        // the row short.
        hero->Health = 5;
        hero->specialAttackCount = 1;
        const float start = Now();
        Seconds(1);
        switch (r.act) {
            case Act::DeadEnd:
                // The true argument lets the damage through the open window; an ordinary hit
                // passes false and would be ignored here.
                hero->TakeDamage(1, true);
                break;
            case Act::Special:
                hero->SpecialAttack();
                break;
            case Act::Parry:
                hero->ParryingInvincibleTime(1);
                break;
            case Act::Nothing:
                break;
        }
        // Stops 0.05 s before the expected end, and the step after it goes 0.05 s past. The time
        // already spent is taken from the clock and not assumed to be 1 s, since waiting goes by
        // whole frames.
        Seconds(r.end - (Now() - start) - 0.05f);
        EXPECT_TRUE(hero->isInvincible) << r.name << ": still invincible just before " << r.end;
        Seconds(0.1f);
        EXPECT_FALSE(hero->isInvincible) << r.name << ": over at " << r.end;
    }
}

// A special attack moves the end of a window that is open, as the case above shows, but does not
// start one: the ordinary hit after it still costs a heart, 3 to 2.
TEST_F(Defeat, ASpecialAttackOpensNoWindow) {
    hero->specialAttackCount = 1;
    ASSERT_FALSE(hero->isInvincible);
    hero->SpecialAttack();
    EXPECT_FALSE(hero->isInvincible);
    hero->TakeDamage(1, false);
    EXPECT_EQ(hero->Health, 2);
}

TEST_F(Defeat, CrushAndDeadEndRespawnOnlyWithAHeartToSpare) {
    // The respawn lands 1.5 above the highest block of the lowest band over the
    // dead end: the one block the test leaves, at (4, 6).
    struct Row {
        const char* name;
        bool deadEnd;
        int health;
        bool respawned;
    } rows[] = {
        {"crushed with 2", false, 2, true},
        {"crushed with 1", false, 1, false},
        {"dead end with 2", true, 2, true},
        {"dead end with 1", true, 1, false},
    };
    for (const Row& r : rows) {
        // A row that ended in defeat leaves the hero inactive and the input off, so both are
        // restored before the next one.
        hero->gameObject()->SetActive(true);
        gm->allowInput = true;
        gm->CurrentGameMode = GameMode::Story;
        ClearStage();
        SolidBlock({4, 6});
        Frames(1);
        // The hit is taken in all four rows. With 2 hearts he is left with 1 and is put back; with
        // 1 he is left with 0 and stays down.
        hero->Health = r.health;
        hero->EndInvincibility();
        if (r.deadEnd) {
            DeadEndAt(0, -20);
            // Half a unit under the top edge, so he is inside the dead end and not just touching
            // it.
            PutHero(0, -20.5f);
        } else {
            // Not switched on in the crush rows, but still moved, because the search for a respawn
            // place starts from its height.
            gm->deadEnd->transform()->SetPosition(ember::Vec3{0, -20, 0});
            // Puts him right at the middle of the block, so the block reaches his inner core,
            // which is what counts as a crush.
            PutHero(4, 6);
        }
        Frames(3);
        EXPECT_EQ(hero->Health, r.health - 1) << r.name;
        EXPECT_EQ(hero->gameObject()->activeSelf(), r.respawned) << r.name;
        if (r.respawned) {
            EXPECT_NEAR(HeroAt().x, 4, 1e-4) << r.name;
            // The block's centre at 6 plus 1.5 gives 7.5. The wider tolerance than for x leaves
            // room for movement in the frames after the respawn.
            EXPECT_NEAR(HeroAt().y, 7.5f, 0.05f) << r.name;
            EXPECT_TRUE(hero->isInvincible) << r.name;
        }
        gm->deadEnd->SetActive(false);
        for (ember::GameObject* g : scene.objects())
            if (g->name() == "TestBlock") scene.Destroy(g);
        // A defeat shows the panel, and it would still be up in the next row if it were not put
        // away here.
        if (gm->GameOverAnimator) gm->GameOverAnimator->gameObject()->SetActive(false);
        Frames(1);
    }
}

TEST_F(Defeat, TheDeadEndInFlightRespawnsAndEmptiesTheGauge) {
    // The flying level is set before SetPlayer, which starts him with the gauge that Fly needs.
    gm->flyingData = 1;
    hero->SetPlayer();
    Seconds(2.6f);
    ClearStage();
    SolidBlock({4, 6});
    hero->Fly();
    ASSERT_TRUE(hero->Wingged);
    const int health = hero->Health;
    DeadEndAt(0, -20);
    PutHero(0, -20.5f);
    Frames(3);
    EXPECT_EQ(hero->Health, health) << "no heart lost in flight";
    EXPECT_NEAR(HeroAt().y, 7.5f, 0.05f);
    EXPECT_FALSE(hero->Wingged) << "the flight ends with its gauge";
    EXPECT_EQ(hero->flyingGauage, 0);
    EXPECT_TRUE(hero->isInvincible) << "the flight's end grants its window";
    // Still invincible after 2.4 s and no longer after 0.2 s more, so the window from the flight's
    // end is about 2.5 s long.
    Seconds(2.4f);
    EXPECT_TRUE(hero->isInvincible);
    Seconds(0.2f);
    EXPECT_FALSE(hero->isInvincible);
}

TEST_F(Defeat, ACrushInFlightRespawnsWithAHeartToSpareAndCostsNothing) {
    // The flight goes on: only the dead end empties the gauge.
    struct Row {
        const char* name;
        int health;
        // Whether he is moved onto the block. In flight the crush costs no heart in either row,
        // yet with a single heart he is still not put back.
        bool respawned;
    } rows[] = {{"crushed with 3", 3, true}, {"crushed with 1", 1, false}};
    gm->flyingData = 1;
    for (const Row& r : rows) {
        hero->SetPlayer();
        Seconds(2.6f);
        ClearStage();
        SolidBlock({4, 6});
        Frames(1);
        hero->Fly();
        ASSERT_TRUE(hero->Wingged) << r.name;
        hero->Health = r.health;
        PutHero(4, 6);
        Frames(3);
        EXPECT_EQ(hero->Health, r.health) << r.name << ": no heart lost in flight";
        EXPECT_TRUE(hero->gameObject()->activeSelf()) << r.name;
        EXPECT_TRUE(hero->Wingged) << r.name;
        // The gauge starts at 100 and loses just what a few frames of flight use up. The dead end
        // in the test above sets it to 0.
        EXPECT_GT(hero->flyingGauage, 90) << r.name;
        if (r.respawned) {
            EXPECT_NEAR(HeroAt().y, 7.5f, 0.05f) << r.name;
        } else {
            // A respawn would have put him at 7.5, so anything under 7 means he was merely pushed
            // clear of the block.
            EXPECT_LT(HeroAt().y, 7) << r.name << ": not put on the block, only pushed out of it";
        }
        // Ends the flight by hand, so that the next row begins on foot with a fresh one.
        hero->EndWingTime();
        for (ember::GameObject* g : scene.objects())
            if (g->name() == "TestBlock") scene.Destroy(g);
        Frames(1);
    }
}

TEST_F(Defeat, AHeroFarBelowTheDeadEndIsCaughtNotLeftFalling) {
    // Thrown far past the dead end's reach, falling: he is caught at once, hit
    // after hit, until the run is over; nothing lets him fall on.
    ClearStage();
    SolidBlock({4, 6});
    hero->Health = 3;
    hero->EndInvincibility();
    DeadEndAt(0, -20);
    // The fixture keeps him floating, so gravity is turned back on here to make him really fall.
    rb->SetGravityScale(Player::kGravityScale);
    // The health expected after each throw, starting from 3. The exact numbers also show that one
    // throw costs a single heart within these frames.
    for (int health : {2, 1}) {
        PutHero(0, -721660);
        Frames(6);
        EXPECT_EQ(hero->Health, health);
        EXPECT_GT(HeroAt().y, -20) << "put back above the dead end";
        // Longer than the tenth of a second between two dead-end hits, so the next throw is
        // answered at once.
        Seconds(0.2f);
    }
    // The third throw takes the last heart, so he is not put back again and the panel comes up.
    PutHero(0, -721660);
    Frames(6);
    EXPECT_FALSE(hero->gameObject()->activeSelf());
    EXPECT_TRUE(PanelShown());
}

TEST_F(Defeat, DeadEndHitsRepeatAtMostEveryTenthOfASecond) {
    // In a boss run the respawn point is the arena's start; put below the dead end,
    // every respawn lands inside it again and the hits go on at their pace.
    gm->CurrentGameMode = GameMode::Boss;
    // The dead end's top edge is at 0 and the respawn point at -50, so putting him back does not
    // get him out of it.
    gm->respawnPoint = {0, -50};
    DeadEndAt(0, 0);
    // Enough hearts that a defeat cannot end the series before it has been measured.
    hero->Health = 100;
    hero->EndInvincibility();
    PutHero(0, -50);
    std::vector<float> hits;
    int last = hero->Health;
    for (int i = 0; i < 121; ++i) {
        Frame();
        // A drop in health is taken as a hit and its time noted. Since the old value is refreshed
        // every frame, a loss of two in one frame is seen as 2 and fails the check.
        if (hero->Health != last) {
            hits.push_back(Now());
            EXPECT_EQ(last - hero->Health, 1) << "one hit a frame at most, at " << Now();
        }
        last = hero->Health;
    }
    // Asserted so that the loop below has gaps to measure. With fewer than two hits it would pass
    // without comparing anything.
    ASSERT_GE(hits.size(), 8u);
    for (size_t i = 1; i < hits.size(); ++i) {
        EXPECT_GE(hits[i] - hits[i - 1], 0.1f - 1e-4f) << "hit " << i;
        // A hit has to wait for the next frame after its tenth of a second is up, so the gap may
        // run a little over. The lower bound above allows for no more than rounding.
        EXPECT_LE(hits[i] - hits[i - 1], 0.1f + 0.03f) << "hit " << i;
    }
}

TEST_F(Defeat, TwoKillingContactsInOneStepDefeatHimOnce) {
    // His core inside a block and across the dead end's edge in the same step,
    // with his last heart.
    ClearStage();
    // The block's centre lies 0.05 above the dead end's edge, and the hero is put on that same
    // point, so both contacts arrive together.
    SolidBlock({0, -19.95f});
    DeadEndAt(0, -20);
    hero->Health = 1;
    hero->EndInvincibility();
    PutHero(0, -19.95f);
    Frames(3);
    EXPECT_FALSE(hero->gameObject()->activeSelf());
    EXPECT_EQ(hero->Health, 0);
    EXPECT_EQ(Live("GameOverAnimation"), 1);

    // Two hits through invincibility in one step (the dead end and another).
    Seconds(1.5f);
    // The defeat is undone by hand, without a new run, to leave him active with a single heart.
    gm->GameOverAnimator->gameObject()->SetActive(false);
    hero->gameObject()->SetActive(true);
    hero->Health = 1;
    auto* core = hero->gameObject()
                     ->transform()
                     ->Find("InnerHeart")
                     ->gameObject()
                     ->GetComponent<PlayerInnerHeartTrigger>();
    // Called directly, twice, with no frame in between: the second call finds a hero who has just
    // been defeated. It must neither take his health to -1 nor start a second figure.
    core->DeadEndHit();
    core->DeadEndHit();
    EXPECT_EQ(hero->Health, 0);
    EXPECT_EQ(Live("GameOverAnimation"), 1);
}

TEST_F(Defeat, TheDefeatByMode) {
    struct Row {
        GameMode mode;
        const char* figure;  // what plays where he fell
        bool panel;
        // Story and Boss lose what the run collected, so 0 is left. Bonus and Endless end with the
        // beam instead of the panel and keep all 120.
        int runGems;  // of 120 collected
    } rows[] = {
        {GameMode::Story, "GameOverAnimation", true, 0},
        {GameMode::Boss, "GameOverAnimation", true, 0},
        {GameMode::Bonus, "GameEndBeam", false, 120},
        {GameMode::Endless, "GameEndBeam", false, 120},
    };
    for (const Row& r : rows) {
        hero->gameObject()->SetActive(true);
        // Starts him afresh, since the row before ended with no health; the wait that follows
        // outlasts the invincibility this opens.
        hero->SetPlayer();
        Seconds(2.6f);
        gm->allowInput = true;
        gm->CurrentGameMode = r.mode;
        gm->RunGems = 120;
        hero->WalkingRight();  // faces right: the defeat figure must too
        hero->Health = 1;
        hero->TakeDamage(1, false);
        EXPECT_FALSE(gm->allowInput);
        EXPECT_EQ(gm->RunGems, r.runGems) << int(r.mode);
        EXPECT_EQ(PanelShown(), r.panel) << int(r.mode);
        // The touch pads go with the input, so no control is left on screen while the defeat
        // plays.
        EXPECT_FALSE(GameInput::Of(*gm).PadUI->activeSelf());
        ember::GameObject* figure = scene.Find(r.figure);
        ASSERT_NE(figure, nullptr) << r.figure;
        // The figure faces the way he faced; the beam is upright whatever his facing.
        EXPECT_EQ(figure->transform()->localScale().x, r.panel ? hero->transform()->localScale().x : 1.0f)
            << r.figure;
        auto* looks = figure->GetComponent<PlayerGameOver>();
        ASSERT_NE(looks, nullptr);
        EXPECT_EQ(looks->ColoredSprites.front()->color.r, gm->PlayerColor.min.r);
        EXPECT_TRUE(looks->ColoredParticle->gameObject()->activeSelf());
        Seconds(1.5f);
        EXPECT_EQ(scene.Find(r.figure), nullptr) << r.figure << " removes itself at its end";
        if (gm->GameOverAnimator) gm->GameOverAnimator->gameObject()->SetActive(false);
    }
}

namespace {
struct Revival : Defeat {
    // One heart and no invincibility make the single hit certain to defeat him, whatever the test
    // did before.
    void Lose() {
        hero->Health = 1;
        hero->EndInvincibility();
        hero->TakeDamage(1, false);
        Frames(2);  // the panel's animation settles which buttons show
    }
    // Reads the visible buttons from the state dump, in the order it lists them. The comparisons
    // below depend on that order.
    std::vector<std::string> Buttons() {
        nlohmann::json out;
        gm->gameOverPanel->DumpState(out);
        return out["gameOverPanel"]["buttons"].get<std::vector<std::string>>();
    }
};
}  // namespace

TEST_F(Revival, PriceStepsEveryFifteenLevels) {
    struct Row {
        // The levels sit on both sides of each step: 15 still costs 500 and 16 costs 1000, 30
        // costs 1000 and 31 costs 1500.
        int level, price;
    } rows[] = {{1, 500}, {15, 500}, {16, 1000}, {30, 1000}, {31, 1500}, {45, 1500}};
    for (const Row& r : rows) EXPECT_EQ(GameManager::RevivePrice(r.level), r.price) << r.level;

    gm->Level = 16;
    // One gem less than the 1000 that level 16 asks. The refusal must leave the gems, the panel
    // and the right to revive as they were.
    gm->gemData = 999;
    Lose();
    EXPECT_EQ(gm->RevivePriceText->text, "- 1000");
    EXPECT_EQ(gm->GameOverGem->text, "999");
    gm->ClickGemRevive();
    EXPECT_TRUE(PanelShown()) << "one gem short: refused";
    EXPECT_EQ(gm->gemData, 999);
    EXPECT_TRUE(gm->CanRevive);
}

TEST_F(Revival, OneRevivalPerRunThenTheOfferIsGone) {
    // Enough for two revivals at 500. After the first one 700 are left, so the second refusal
    // below comes from the one-per-run rule and not from the price.
    gm->gemData = 1200;
    gm->RunGems = 40;
    ClearStage();
    SolidBlock({4, 6});
    // Sets the height the block search starts from, so that the block at (4, 6) is the one found
    // and he lands at 6 + 1.5.
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, -20, 0});
    Lose();
    EXPECT_EQ(gm->RunGems, 0) << "the run's gems are lost at a story defeat";
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Revive", "GiveUp"}));

    gm->ClickGemRevive();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(gm->CanRevive);
    EXPECT_EQ(gm->gemData, 700);
    EXPECT_TRUE(hero->gameObject()->activeSelf());
    EXPECT_EQ(hero->Health, hero->maxHealth);
    EXPECT_TRUE(hero->isInvincible) << "a revival's 2.5 s";
    EXPECT_TRUE(gm->allowInput);
    EXPECT_NEAR(HeroAt().y, 7.5f, 0.05f) << "on the block the search finds";
    // The respawn stops him, so speed from before the defeat does not carry him off the block.
    EXPECT_EQ(rb->velocity(), (ember::Vec2{0, 0}));
    EXPECT_EQ(gm->RunGems, 0) << "still gone after the revival";

    // Outlasts the revival's 2.5 s before he is defeated a second time.
    Seconds(2.6f);
    Lose();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"GiveUp"}));
    gm->ClickGemRevive();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(gm->gemData, 700) << "nothing spent on a refused revival";
    EXPECT_FALSE(hero->gameObject()->activeSelf());
}

TEST_F(Revival, RespawnPlaceByMode) {
    ClearStage();
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, -20, 0});
    // The three places lie far apart, so a wrong branch shows at once. This one marks how far the
    // stage has been made, and the respawn goes 1.5 above it: 90 becomes 91.5.
    gm->mapCursor->transform()->SetPosition(ember::Vec3{3, 90, 0});
    gm->respawnPoint = {-7, 12};
    // The goal. From level 5 on, a story run with the goal out puts him 10 above it and 5 to one
    // side: y 70 and x -3 or 7.
    gm->clearSoul->transform()->SetPosition(ember::Vec3{2, 60, 0});
    SolidBlock({4, 6});
    Frames(1);
    struct Row {
        const char* name;
        GameMode mode;
        int level;
        bool goal;
        ember::Vec2 at;
        bool eitherSide;  // x is the goal's x plus or minus 5
    } rows[] = {
        {"boss: the arena's start", GameMode::Boss, 2, false, {-7, 12}, false},
        {"endless: above the stretch made so far", GameMode::Endless, 2, false, {3, 91.5f}, false},
        {"bonus: the same", GameMode::Bonus, 2, false, {3, 91.5f}, false},
        {"story: the block search", GameMode::Story, 2, false, {4, 7.5f}, false},
        {"story, goal out, level 4: still the search", GameMode::Story, 4, true, {4, 7.5f}, false},
        {"story, goal out, level 5: beside the goal", GameMode::Story, 5, true, {2, 70}, true},
    };
    for (const Row& r : rows) {
        gm->CurrentGameMode = r.mode;
        gm->Level = r.level;
        gm->clearSoul->SetActive(r.goal);
        // Given a speed and no jumps beforehand, so each branch of Respawn has to clear the one
        // and restore the other.
        rb->SetVelocity({3, -4});
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        gm->Respawn();
        const ember::Vec2 p = HeroAt();
        // Either side is right, so just the distance from the goal's x is checked.
        if (r.eitherSide)
            EXPECT_NEAR(std::fabs(p.x - r.at.x), 5, 1e-4) << r.name;
        else
            EXPECT_NEAR(p.x, r.at.x, 1e-4) << r.name;
        EXPECT_NEAR(p.y, r.at.y, 1e-4) << r.name;
        EXPECT_EQ(rb->velocity(), (ember::Vec2{0, 0})) << r.name;
        EXPECT_TRUE(hero->jumpAvaliable && hero->secondJumpAvaliable) << r.name;
    }
}

TEST_F(Revival, TheBlockSearchTakesTheLowestBandThatHoldsABlock) {
    // The dead end at y -20: the first band spans -112.5 to 137.5, the next ones
    // start 25 higher each.
    struct Row {
        const char* name;
        // The blocks the search can choose from. A lone block at 300 lies above the first band's
        // top of 137.5; seven steps of 25 bring the top to 312.5, and that band is the first to
        // hold it.
        std::vector<ember::Vec2> blocks;
        // Where he lands: the x of the chosen block and 1.5 above its centre, so the column topped
        // at 7.8 gives 9.3. With no block he lands 1.5 above the dead end instead: -20 becomes
        // -18.5.
        ember::Vec2 at;
    } rows[] = {
        {"a block in the first band beats a higher one beyond it", {{4, 6}, {-3, 300}}, {4, 7.5f}},
        {"the highest block of that band", {{4, 6}, {-2, 120}}, {-2, 121.5f}},
        {"an empty first band: the next that holds one", {{-3, 300}}, {-3, 301.5f}},
        {"climbs a column to stand on its top", {{4, 6}, {4, 7.8f}}, {4, 9.3f}},
        // The dead end follows the hero sideways, so it is under him at x 40.
        {"no block at all: just above the dead end", {}, {40, -18.5f}},
    };
    for (const Row& r : rows) {
        ClearStage();
        for (ember::GameObject* g : scene.objects())
            if (g->name() == "TestBlock") scene.Destroy(g);
        // A frame lets the destroyed blocks leave the scene before the next set is built, or the
        // search might still find them.
        Frames(1);
        for (ember::Vec2 b : r.blocks) SolidBlock(b);
        gm->deadEnd->transform()->SetPosition(ember::Vec3{0, -20, 0});
        gm->CurrentGameMode = GameMode::Story;
        // With the goal out, a high enough level would put him beside it and the block search
        // would not run.
        gm->clearSoul->SetActive(false);
        // His x matters in the last row alone, where no block gives one and the dead end has
        // followed him to 40.
        PutHero(40, 500);  // clear of every block
        Frames(1);
        gm->Respawn();
        EXPECT_NEAR(HeroAt().x, r.at.x, 1e-4) << r.name;
        EXPECT_NEAR(HeroAt().y, r.at.y, 1e-4) << r.name;
    }
}

TEST_F(Defeat, ASpiritOfTheStageHurtsHimOnContact) {
    ClearStage();
    hero->Health = 3;
    // A real spirit from the stage's pool, where the tests above use a plain block with a foe's
    // tag. This checks that the enemy itself is set up to reach his heart sensor.
    SpiritEnemy* spirit = gm->SpawnSpirit({30, 10});
    ASSERT_NE(spirit, nullptr);
    spirit->SetEnemy(1);
    // The spirit gets two frames to settle before the hero is put on top of it, so the touch
    // begins with his arrival.
    Frames(2);
    PutHero(30, 10);
    Frames(3);
    EXPECT_EQ(hero->Health, 2);
}
