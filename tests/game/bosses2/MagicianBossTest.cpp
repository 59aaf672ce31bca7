// The Magician of stage 45: its pattern choices, warps, summons through the
// portals, the killing hit and the arena's content check.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/SparkEnemy.h"
#include "game/flow/Tags.h"
#include "game/templates/BossTemplates.h"
#include "game/world/Bullet.h"
#include "game/world/FollowingCamera.h"
#include "tests/game/bosses2/LateBossFixture.h"

namespace emberstep::testing {
namespace {

using Pattern = MagicianBoss::Pattern;

// Opens stage 45 for each test with the boss still asleep. Tests of the fight call ToFight first
// and then, to choose attacks themselves, Manual. Tests of a bare choice or warp skip ToFight and
// work on the sleeping boss.
struct MagicianFixture : LateBossFixture {
    MagicianBoss* boss = nullptr;
    void SetUp() override {
        LateBossFixture::SetUp();
        boss = StartArena<MagicianBoss>(45);
        // A fatal failure in SetUp keeps the test body from running, so the tests use boss without
        // a null check of their own.
        ASSERT_NE(boss, nullptr);
    }
    // Wakes the boss by standing the hero on the trigger, then steps single frames so that it
    // stops on the first one in which the fight is on. The bound of 60 is scene time, so a boss
    // that never gets there fails the assert instead of hanging the run.
    void ToFight() {
        Wake();
        while (boss->phase() != MagicianBoss::Phase::Fighting && Now() < 60) Frames(1);
        ASSERT_EQ(boss->phase(), MagicianBoss::Phase::Fighting);
    }
    // Pattern choices by hand: the idle animation's own calls stop.
    void Manual() {
        boss->animator->SetEnabled(false);
        // Needed for ChangePattern called by hand: while AIUpdate is false a choice is neither
        // counted nor recorded.
        boss->AIUpdate = true;
    }
    // Any kind other than Spark is counted as aliens, which is enough for the two kinds summoned
    // here.
    int Live(EnemyType kind) const {
        return kind == EnemyType::Spark ? CountLive<SparkEnemy>() : CountLive<AlienEnemy>();
    }
};

TEST_F(MagicianFixture, TheAppearanceSpeaksItsLinesAndHandsInputBack) {
    Wake();
    // Wake runs only four frames past the trigger, so this looks at the appearance while it still
    // holds the input.
    EXPECT_FALSE(gm->allowInput);
    while (boss->phase() != MagicianBoss::Phase::Fighting && Now() < 60) Frames(1);
    ASSERT_EQ(boss->phase(), MagicianBoss::Phase::Fighting);
    EXPECT_TRUE(gm->allowInput);
    EXPECT_EQ(gm->bossDialogue->text, ember::Localization::Main().Get(MagicianBoss::kFightLine));
    // The falling slabs are gone and the hero was set on his start point.
    EXPECT_FALSE(Piece("FallingSlabLeft")->activeSelf());
    EXPECT_TRUE(Piece("Star")->activeSelf());
}

TEST_F(MagicianFixture, AboveSevenHealthNoBulletsAndNoLasers) {
    ToFight();
    Manual();
    int idle = 0;
    for (int i = 0; i < 600; ++i) {
        boss->ChangePattern();
        EXPECT_NE(boss->lastPattern, Pattern::BulletAttack);
        EXPECT_NE(boss->lastPattern, Pattern::LazerAttack);
        idle += boss->lastPattern == Pattern::Idle ? 1 : 0;
    }
    // lastPattern shows only what was chosen; these counters show that no such attack was made
    // either, including during the time before Manual.
    EXPECT_EQ(boss->bulletAttacks + boss->laserAttacks, 0);
    // Two draws in six are idle.
    EXPECT_NEAR(idle, 200, 45);
}

TEST_F(MagicianFixture, TheFirstChoiceAtSevenFiresTheLasersAfterFiveChoicesThenEveryFifth) {
    struct Case {
        int choicesBefore;
        bool firstIsLaser;
    };
    // Both 5 and 9 earlier choices make the first one at seven health a laser, so five is a
    // threshold and not a multiple to be hit. With 3 the count is still too low.
    const Case cases[] = {{5, true}, {9, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choicesBefore);
        Manual();
        boss->Health = 15;
        // One boss serves all the cases, so the health and the count left by the case before must
        // be put back first.
        boss->AttackCount = 0;
        for (int i = 0; i < c.choicesBefore; ++i) boss->ChangePattern();
        boss->Health = 7;
        boss->ChangePattern();
        EXPECT_EQ(boss->lastPattern == Pattern::LazerAttack, c.firstIsLaser);
        if (!c.firstIsLaser) continue;
        // After the first laser the cycle is four other attacks and then a laser, checked for 15
        // choices. Idle is also ruled out among the four, unlike above seven health.
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < 4; ++k) {
                boss->ChangePattern();
                EXPECT_NE(boss->lastPattern, Pattern::LazerAttack);
                EXPECT_NE(boss->lastPattern, Pattern::Idle);
            }
            boss->ChangePattern();
            EXPECT_EQ(boss->lastPattern, Pattern::LazerAttack);
        }
    }
}

TEST_F(MagicianFixture, AChoiceWithoutAIUpdateDoesNotCount) {
    Manual();
    boss->AIUpdate = false;
    boss->ChangePattern();
    EXPECT_EQ(boss->AttackCount, 0);
    EXPECT_EQ(boss->lastPattern, Pattern::None);
}

TEST_F(MagicianFixture, AWarpNeverLandsOnThePointItLeft) {
    // No warp point has index -1, so the first warp passes whatever it draws. From then on each
    // draw is compared with the one before; if repeats were possible, 300 draws would almost
    // surely show one.
    int last = -1;
    for (int i = 0; i < 300; ++i) {
        boss->WarpRandom();
        ASSERT_NE(boss->WarpRand, last);
        last = boss->WarpRand;
        const ember::Vec2 at = boss->WarpPoint[size_t(last)].Get()->transform()->position().xy();
        EXPECT_EQ(boss->transform()->position().xy(), at);
    }
}

TEST_F(MagicianFixture, ASparkSummonUsesThreeDifferentPortalsAndAnAlienSummonTwo) {
    ToFight();
    Manual();
    struct Case {
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // boss as their argument.
        void (*summon)(MagicianBoss&);
        EnemyType kind;
        int portals;
    };
    const Case cases[] = {{[](MagicianBoss& b) { b.SpawnSparkAttack(); }, EnemyType::Spark, 3},
                          {[](MagicianBoss& b) { b.SpawnAlienAttack(); }, EnemyType::Alien, 2}};
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            // No frame runs between rounds, so the announcements of the last round would still be
            // pending and be counted with the new ones.
            for (size_t i = 0; i < boss->enemySpawns.size(); ++i) boss->Portal(i)->CancelInvoke();
            c.summon(*boss);
            int announcing = 0;
            for (size_t i = 0; i < boss->enemySpawns.size(); ++i) {
                EnemySpawner* p = boss->Portal(i);
                if (!p->Announcing()) continue;
                ++announcing;
                EXPECT_EQ(p->enemyType, c.kind);
            }
            // Each portal adds at most one to the count, so a summon that picked the same portal
            // twice would come out too low. The 20 rounds give such a pick the chance to happen.
            EXPECT_EQ(announcing, c.portals);
        }
    }
}

TEST_F(MagicianFixture, APortalShowsThePictureInFrontForOneAndAHalfSecondsThenItsEnemy) {
    ToFight();
    Manual();
    EnemySpawner* p = boss->Portal(0);
    p->SetSpawn(EnemyType::Alien);
    EXPECT_EQ(p->Spawner->sortingOrder, EnemySpawner::kFrontOrder);
    EXPECT_EQ(p->Spawner->sprite, p->Alien);
    // The two waits bracket the spawn at 1.5 s: nothing may be there at 1.45 s, and the enemy must
    // be out at 1.55 s.
    Seconds(1.45f);
    EXPECT_EQ(p->LiveEnemy(), nullptr);
    Seconds(0.1f);
    ASSERT_NE(p->LiveEnemy(), nullptr);
    EXPECT_NE(p->LiveEnemy()->gameObject()->GetComponent<AlienEnemy>(), nullptr);
    EXPECT_EQ(p->LiveEnemy()->Level, EnemySpawner::kSummonLevel);
    EXPECT_EQ(p->Spawner->sortingOrder, EnemySpawner::kBehindOrder);
    EXPECT_EQ(p->Spawner->sprite, nullptr);
}

TEST_F(MagicianFixture, TwoSummonsOnOnePortalLeaveTheNewerEnemy) {
    ToFight();
    Manual();
    EnemySpawner* p = boss->Portal(1);
    // The second announcement replaces the kind; each spawn makes one of the last kind.
    p->SetSpawn(EnemyType::Spark);
    Seconds(0.5f);
    p->SetSpawn(EnemyType::Alien);
    // The announcements come at 0 s and 0.5 s, so their spawns fall due at 1.5 s and 2.0 s. This
    // wait ends at 1.6 s, between the two, and the last one ends at 2.1 s, after both.
    Seconds(1.1f);
    BaseEnemy* first = p->LiveEnemy();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->gameObject()->GetComponent<AlienEnemy>(), nullptr);
    Seconds(0.5f);
    BaseEnemy* second = p->LiveEnemy();
    ASSERT_NE(second, nullptr);
    // Two spawns have happened but one alien is left, so the second spawn removed the enemy of the
    // first.
    EXPECT_EQ(Live(EnemyType::Alien), 1);
    EXPECT_EQ(Live(EnemyType::Spark), 0);
}

TEST_F(MagicianFixture, APortalLeavesAloneItsDeadEnemyReusedBySomeoneElse) {
    ToFight();
    Manual();
    EnemySpawner* p = boss->Portal(2);
    p->SetSpawn(EnemyType::Spark);
    Seconds(1.6f);
    BaseEnemy* mine = p->LiveEnemy();
    ASSERT_NE(mine, nullptr);
    ember::GameObject* object = mine->gameObject();
    object->SetActive(false);  // it died and went back to its pool
    // Someone else takes sparks from the pool until it hands this one out again.
    bool reused = false;
    // The sparks taken here are not given back, so the pool has to go on to other objects until it
    // reaches this one. The limit of 256 ends the search if it never does, and the assert after it
    // reports that.
    for (int i = 0; i < 256 && !reused; ++i) {
        SparkEnemy* other = gm->SpawnSpark({0, kLateArenaY + 3});
        ASSERT_NE(other, nullptr);
        other->SetEnemy(1);
        reused = other->gameObject() == object;
    }
    ASSERT_TRUE(reused);
    // Counted with the reused spark included. Had the portal cleared away the object it once
    // owned, its new spark would only make up for the loss and the count would not grow.
    const int sparks = Live(EnemyType::Spark);
    p->SetSpawn(EnemyType::Spark);
    Seconds(1.6f);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(Live(EnemyType::Spark), sparks + 1);
}

TEST_F(MagicianFixture, TheKillingHitClearsSummonsAndBulletsAndSetsTheHeroFacingTheBoss) {
    ToFight();
    Manual();
    boss->SpawnSparkAttack();
    // Just past the 1.5 s of the announcement, so that live sparks exist for the killing hit to
    // clear.
    Seconds(1.6f);
    boss->BulletAttack3();
    ASSERT_GT(CountLive<SparkEnemy>(), 0);
    ASSERT_GT(CountLive<Bullet>(), 0);
    // Moves the hero off his start point, so that finding him at respawnPoint afterwards is the
    // work of the hit.
    PutHero(8, kLateArenaY - 5);
    boss->Health = 1;
    // No frame runs between this call and the checks, so the clearing, the hero's return and the
    // change of phase must all happen inside TakeDamage.
    boss->TakeDamage(1);
    EXPECT_EQ(boss->phase(), MagicianBoss::Phase::Falling);
    EXPECT_EQ(CountLive<SparkEnemy>(), 0);
    EXPECT_EQ(CountLive<Bullet>(), 0);
    EXPECT_EQ(hero()->transform()->position().xy(), gm->respawnPoint);
    const float dx = boss->transform()->position().x - hero()->transform()->position().x;
    EXPECT_EQ(gm->player->Direction, dx > 0 ? 1 : -1);
    EXPECT_FALSE(gm->allowInput);
    EXPECT_TRUE(boss->isInvincible);
}

TEST_F(MagicianFixture, TheFallBreaksRodAndTowerSpeaksFourLinesAndLeavesTheSoul) {
    ToFight();
    boss->Health = 1;
    boss->TakeDamage(1);
    std::vector<std::string> said;
    while (boss->phase() != MagicianBoss::Phase::Gone && Now() < 120) {
        Frames(1);
        const std::string& line = gm->bossDialogue->text;
        // A line stays up for many frames and is stored once, when it differs from the last one
        // stored. Empty text is skipped, so a blank between two lines does not count as a line.
        if (!line.empty() && (said.empty() || said.back() != line)) said.push_back(line);
    }
    EXPECT_EQ(said, boss->lines.end);
    // Fixes the number as well: the comparison above would also hold if the list of lines and the
    // speech had both become shorter.
    EXPECT_EQ(said.size(), MagicianBoss::kEndLinesRead);
    EXPECT_FALSE(Piece("Rod")->activeSelf());
    EXPECT_FALSE(Piece("Tower")->activeSelf());
    EXPECT_TRUE(gm->clearSoul->activeSelf());
    EXPECT_TRUE(gm->allowInput);
    EXPECT_FALSE(boss->gameObject()->activeSelf());
}

// The appearance looks at the whole stage it sets: the boss on its tower, the
// hero it puts on his start point, and the floor he stands on.
TEST_F(MagicianFixture, TheAppearanceShowsTheBossOnItsTowerAndTheHeroOnTheFloor) {
    Wake();
    Seconds(1);
    // Makes sure the view is judged during the appearance, not after the camera has gone over to
    // the fight.
    ASSERT_EQ(boss->phase(), MagicianBoss::Phase::Appearing);
    const ember::Vec3 b = boss->transform()->position();
    const ember::Vec3 h = hero()->transform()->position();
    ExpectShown(View(), {{"boss's hat", {b.x, b.y + 1.5f, 0}},
                         {"boss's feet", {b.x, b.y - 1, 0}},
                         {"hero", h},
                         {"floor under the hero", {h.x, kLateArenaY - 6, 0}}});
}

// Wherever the boss warps and whichever portal summons, a hero on the floor
// below sees it whole, under the hearts and the boss's health bar.
TEST_F(MagicianFixture, EveryWarpPointAndPortalShowsBelowTheBarsFromTheFloor) {
    ToFight();
    PinHero();
    struct Point {
        const char* what;
        const ember::ObjectHandle* at;
        float top;  // the highest point drawn, above the marker
    };
    std::vector<Point> points;
    // The loop variable must be a reference: Point keeps the address of the handle, and the
    // address of a loop copy would dangle after each turn.
    for (const ember::ObjectHandle& w : boss->WarpPoint) points.push_back({"warp point", &w, 1.54f});
    for (const ember::ObjectHandle& p : boss->enemySpawns) points.push_back({"portal", &p, 0.9f});
    for (const Point& p : points) {
        const ember::Vec3 at = p.at->Get()->transform()->position();
        SCOPED_TRACE(::testing::Message() << p.what << " " << at.x << ", " << at.y - kLateArenaY);
        PutHero(at.x, kLateArenaY - 5.5f);
        // Time for the camera to settle on the hero's new place before the view is judged.
        Seconds(3);
        ExpectShown(View(), {{"its top", {at.x, at.y + p.top, 0}}});
    }
}

// Beaten from the far side of the hall, the fall is still seen from its first
// frame: the boss, the rod's top and the tower's crown are on screen, below the
// health bars, and the boss is not under the line it speaks.
TEST_F(MagicianFixture, TheFallIsFramedOnTheTowerFromItsFirstFrame) {
    ToFight();
    PutHero(-13, kLateArenaY - 5);
    Seconds(3);
    boss->Health = 1;
    boss->TakeDamage(1);
    // A single frame: a camera that glided from the hero to the tower would still be on its way
    // and fail the checks.
    Frames(1);
    const ember::CameraView view = View();
    const ember::Bounds2D tower = Piece("Tower")->GetComponentInChildren<ember::BoxCollider2D>()->bounds();
    ExpectShown(view, {{"boss", boss->transform()->position()},
                       {"rod top", Piece("Rod")->transform()->Find("Top")->position()},
                       {"tower crown", {tower.center.x, tower.max().y, 0}}});
    // The line's box in the UI's own pixels, brought to the 720 rows of the view.
    const ember::RectTransform* lineBox = gm->bossDialogue->GetComponent<ember::RectTransform>();
    const ember::Rect line = lineBox->screenRect();
    // Scale times reference height is the height of the UI's screen in its own pixels. If that is
    // 1440, a box ending at row 400 ends at row 200 of the 720. Rows grow downwards, so the boss
    // must have the larger value to stand clear of the line.
    const float lineBottom =
        (line.y + line.h) * 720 / (lineBox->canvas()->scale() * ember::Canvas::kReferenceHeight);
    EXPECT_GT(view.WorldToScreen(boss->transform()->position()).y, lineBottom);
}

// A laser's ports sit at both ends of its beam, in the wall, floor or roof it
// crosses the hall from; none hangs in mid-air where it would pass for a shot.
TEST_F(MagicianFixture, EveryLaserStartsFromPortsInTheHallsWalls) {
    std::vector<ember::BoxCollider2D*> colliders;
    arena->GetComponentsInChildren<ember::BoxCollider2D>(colliders, true);
    // Tests a point against the bounds of the block colliders only. The 0.01 of slack lets a port
    // lying exactly on a face count despite rounding.
    auto inWall = [&](ember::Vec2 p) {
        for (const ember::BoxCollider2D* c : colliders) {
            const ember::GameObject* g = c->gameObject();
            if (!g->CompareTag(tag::Block) && !g->CompareTag(tag::BlackBlock)) continue;
            const ember::Bounds2D b = c->bounds();
            if (p.x >= b.min().x - 0.01f && p.x <= b.max().x + 0.01f && p.y >= b.min().y - 0.01f &&
                p.y <= b.max().y + 0.01f)
                return true;
        }
        return false;
    };
    for (const auto* group : {&boss->Lazers1, &boss->Lazers2})
        for (const ember::ObjectHandle& l : *group) {
            int ports = 0;
            for (ember::Transform* child : l.Get()->transform()->children()) {
                if (child->gameObject()->name() != "Emitter") continue;
                ++ports;
                const ember::Vec3 p = child->position();
                EXPECT_TRUE(inWall(p.xy())) << "a port at " << p.x << ", " << p.y - kLateArenaY;
            }
            // Also keeps the check from passing on nothing: with no child named Emitter, the loop
            // above would test no port at all.
            EXPECT_EQ(ports, 2);
        }
}

TEST(MagicianArenaCheck, AnArenaWithTooFewWarpPointsOrPortalsIsRefusedByName) {
    struct Case {
        size_t warps, portals;
        bool accepted;
    };
    // The least accepted is two warp points, as a warp must leave its point, and three portals, as
    // a spark summon uses three at once. The first two cases each miss one limit by one, and {2,
    // 3} sits exactly on both.
    const Case cases[] = {{1, 3, false}, {2, 2, false}, {0, 0, false}, {2, 3, true}, {4, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.warps << " warps, " << c.portals << " portals");
        ember::Log::StartCapture();
        EXPECT_EQ(ArenaLayoutAccepted("Tower Room", c.warps, c.portals), c.accepted);
        const std::vector<std::string> log = ember::Log::StopCapture();
        // One line per refusal even when both numbers are too low, as in {0, 0}, and silence for
        // an accepted arena.
        EXPECT_EQ(log.size(), c.accepted ? 0u : 1u);
        if (!log.empty()) {
            EXPECT_NE(log[0].find("Tower Room"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace emberstep::testing
