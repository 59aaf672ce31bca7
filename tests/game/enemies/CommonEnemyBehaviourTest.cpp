// The common kinds in play: who is counted and credited, what a death leaves,
// the spark's volleys, the alien's chains and the spirits' flight.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/player/Player.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Each test spawns a common enemy through the game manager, gives it a level with SetEnemy, and
// then drives it with visibility calls, damage or simulated frames. What follows is read back from
// shared state on the manager and the scene: soul counts, run score, items, effects, live bullets
// and the bullet pool's counter. SetEnemy comes straight after the spawn because health, score,
// gems and attack pattern depend on the level. About 121 frames make one second, so waits are
// written as multiples of 121.
struct DeathCase {
    const char* name;
    int kind;  // 0 spirit, 1 spark, 2 alien
    float level;
    bool seenFirst;  // the camera saw it before it died
    int souls, maxSouls;
    float score;
    size_t gems;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as DeathCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << c.name;
}

class Deaths : public EnemyFixture, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(Deaths, AKillOnScreenPaysByTheKindsRules) {
    const DeathCase& c = GetParam();
    // The three spawners return different pointer types, so each branch is cast to the common base
    // to give the conditional one type.
    BaseEnemy* e = c.kind == 0   ? static_cast<BaseEnemy*>(gm->SpawnSpirit({0, kClear}))
                   : c.kind == 1 ? static_cast<BaseEnemy*>(gm->SpawnSpark({0, kClear}))
                                 : static_cast<BaseEnemy*>(gm->SpawnAlien({0, kClear}));
    e->SetEnemy(c.level);
    if (c.seenFirst)
        e->OnBecameVisible();
    else
        e->Visible = true;  // on screen at death without the first-sight call (no counting)
    // Five is more than the highest health in the level tables, which is 3, so one call kills at
    // any level used here.
    e->TakeDamage(5);
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_EQ(gm->soulCount, c.souls);
    EXPECT_EQ(gm->maxSoulCount, c.maxSouls);
    EXPECT_FLOAT_EQ(gm->RunScore, c.score);
    EXPECT_EQ(ActiveItems(ItemType::Gem).size(), c.gems);
    for (DropItems* g : ActiveItems(ItemType::Gem)) {
        // Gems scatter around the place of death, at most 2.5 units away on each axis.
        EXPECT_LE(std::fabs(g->transform()->position().x), 2.5f);
        EXPECT_LE(std::fabs(g->transform()->position().y - kClear), 2.5f);
    }
    ASSERT_GE(Effects().size(), 1u);
}

// Where a kill is credited, a spirit pays 200 a level and the others 300; gems are two a level,
// but none at level 4. So a level 3 spark gives 3 * 300 = 900 and 3 * 2 = 6 gems. The unseen spark
// shows that gems don't depend on the first-sight call, while souls and score do.
INSTANTIATE_TEST_SUITE_P(Rules, Deaths,
                         ::testing::Values(DeathCase{"SpiritLevel2", 0, 2, true, 1, 1, 400, 4},
                                           DeathCase{"SpiritLevel4NotCounted", 0, 4, true, 0, 0, 0, 0},
                                           DeathCase{"SparkLevel3", 1, 3, true, 1, 1, 900, 6},
                                           DeathCase{"SparkUnseenIsNotCredited", 1, 3, false, 0, 0, 0, 6},
                                           DeathCase{"SparkLevel4DropsNothing", 1, 4, true, 1, 1, 1200, 0},
                                           DeathCase{"AlienLevel1", 2, 1, true, 1, 1, 300, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyFixture, AnEnemyTheDeadEndTakesOffScreenLeavesNothing) {
    SparkEnemy* s = gm->SpawnSpark({0, 3});
    s->SetEnemy(2);
    // Counted after the spawn, so the single extra entry expected below is this spark going back
    // to its pool.
    const int pool = gm->SparkPool.Count();
    // The dead end is put at height 4, above the spark at height 3, and one step is enough for it
    // to take the spark away.
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 4, 0});
    Step();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(gm->SparkPool.Count(), pool + 1);
    EXPECT_FLOAT_EQ(gm->RunScore, 0);
    EXPECT_EQ(gm->soulCount, 0);
    EXPECT_EQ(ItemsHandedOut(), 0u);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(EnemyFixture, AHeroBulletKillsWhateverHealthIsLeft) {
    SparkEnemy* s = gm->SpawnSpark({0, kClear});
    s->SetEnemy(4);
    // Guards the premise: with 3 health left, a bullet that took only one point would leave the
    // spark alive.
    ASSERT_EQ(s->Health, 3);
    s->OnBecameVisible();
    Probe("PlayerBullet", {0, kClear});
    Step();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gm->RunScore, 1200);
}

TEST_F(EnemyFixture, AHitThatDoesNotKillFlinches) {
    AlienEnemy* a = gm->SpawnAlien({0, kClear});
    a->SetEnemy(3);
    a->TakeDamage(1);
    EXPECT_EQ(a->Health, 2);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    // The animator needs a few frames before its current state reads as the flinch.
    Frames(3);
    EXPECT_EQ(a->animator->currentStateName(), "Hit");
}

// Headings of the bullets a spark has fired so far, oldest first.
std::vector<float> Headings(const std::vector<Bullet*>& shots) {
    std::vector<float> out;
    for (Bullet* b : shots) out.push_back(b->transform()->rotation());
    return out;
}

// Three volleys are needed for a cycle of two: the third has to match the first. Spent bullets are
// switched off before the next volley because Shots would otherwise still list them and the exact
// comparison would fail.
TEST_F(EnemyFixture, ALevelOneSparkAlternatesAHorizontalAndAVerticalPair) {
    SparkEnemy* s = gm->SpawnSpark({0, kClear});
    s->SetEnemy(1);
    s->BulletAttack();
    EXPECT_EQ(Headings(Shots()), (std::vector<float>{0, 180}));
    for (Bullet* b : Shots()) b->gameObject()->SetActive(false);
    s->BulletAttack();
    EXPECT_EQ(Headings(Shots()), (std::vector<float>{-90, 90}));
    for (Bullet* b : Shots()) b->gameObject()->SetActive(false);
    s->BulletAttack();
    EXPECT_EQ(Headings(Shots()), (std::vector<float>{0, 180})) << "and the cycle starts over";
}

TEST_F(EnemyFixture, HigherSparksFireEvenRings) {
    const struct {
        float level;
        // In each row count times step is a full turn: 4 * 90, 8 * 45 and 10 * 36 all give 360
        // degrees.
        size_t count;
        float step, size;
    } rings[] = {{2, 4, 90, 1}, {3, 8, 45, 1}, {4, 10, 36, 1.5f}};
    for (const auto& r : rings) {
        SparkEnemy* s = gm->SpawnSpark({0, kClear});
        s->SetEnemy(r.level);
        s->BulletAttack();
        const auto shots = Shots();
        ASSERT_EQ(shots.size(), r.count) << "level " << r.level;
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_FLOAT_EQ(shots[i]->transform()->rotation(), r.step * float(i));
            EXPECT_FLOAT_EQ(shots[i]->Size, r.size);
            EXPECT_EQ(shots[i]->Shooter.Get(), s->gameObject());
            EXPECT_EQ(shots[i]->gameObject()->tag(), "EnemyBullet");
        }
        // Clearing the bullets and the spark lets the next level's count start from nothing.
        for (Bullet* b : shots) b->gameObject()->SetActive(false);
        s->gameObject()->SetActive(false);
    }
}

TEST_F(EnemyFixture, ASeenSparkAttacksThroughItsAnimationAndOnlyWhileSeen) {
    HeroAt(5, kClear);
    SparkEnemy* s = gm->SpawnSpark({0, kClear});
    s->SetEnemy(2);
    Frames(3 * 121);
    EXPECT_TRUE(Shots().empty()) << "never seen, never ready";
    s->OnBecameVisible();
    // Ten visible ticks make it ready, half a second later the attack, and the
    // animation's firing frame shortly after.
    Frames(int(1.0f * 121));
    EXPECT_TRUE(Shots().empty());
    // By now 1.9 s have passed since it was seen. Readiness takes about 1 s, the delay 0.5 s and
    // the wind-up 0.3 s, so the volley is due at about 1.8 s at the latest, and the next one is
    // still far off.
    Frames(int(0.9f * 121));
    EXPECT_EQ(Shots().size(), 4u);
    EXPECT_FALSE(s->isAttacking);
}

TEST_F(EnemyFixture, ALevelThreeAlienFiresAChainOfThreeGuidedShotsHalfASecondApart) {
    HeroAt(6, kClear + 2);
    AlienEnemy* a = gm->SpawnAlien({0, kClear});
    a->SetEnemy(3);
    a->OnBecameVisible();
    std::vector<double> fired;
    size_t seen = 0;
    for (int f = 0; f < 4 * 121 && fired.size() < 3; ++f) {
        Frames(1);
        const size_t shots = Shots().size();
        // A shot is noticed when the number of live bullets grows, which works only while the
        // earlier shots of the chain are still flying.
        if (shots > seen) {
            fired.push_back(scene.time.time);
            seen = shots;
        }
    }
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[1] - fired[0], 0.5, 0.02);
    EXPECT_NEAR(fired[2] - fired[1], 0.5, 0.02);
    for (Bullet* b : Shots()) {
        EXPECT_EQ(b->fireType, FireType::Guided);
        EXPECT_EQ(b->Target.Get(), hero());
    }
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 2) << "it faces the hero on its right";
}

// Game times at which the first `n` shots from now were fired (bullets taken from the pool).
std::vector<double> ShotTimes(EnemyFixture& f, size_t n, int maxFrames) {
    std::vector<double> fired;
    // The pool's running count of bullets taken is used instead of the live ones, so a bullet that
    // disappears early can't hide a later shot.
    long taken = f.gm->BulletPool.Taken();
    for (int i = 0; i < maxFrames && fired.size() < n; ++i) {
        f.Frames(1);
        // Bullets taken in the same frame each add the same time, so the result can hold more than
        // `n` entries: a level 1 spark's pair adds two even when one is asked for.
        for (long now = f.gm->BulletPool.Taken(); taken < now; ++taken) fired.push_back(f.scene.time.time);
    }
    return fired;
}

TEST_F(EnemyFixture, AnAliensNextChainWaitsThirteenSeenTicksAfterItsLastShot) {
    // The readiness threshold is 12.5 ticks, so the 13th tick after the last shot
    // starts the next chain, whose first shot leaves at the wind-up's firing frame.
    HeroAt(6, kClear + 2);
    AlienEnemy* a = gm->SpawnAlien({0, kClear});
    a->SetEnemy(3);
    a->OnBecameVisible();
    // Three shots belong to the first chain and the fourth opens the next, so the gap under test
    // is between the last two.
    const std::vector<double> fired = ShotTimes(*this, 4, 6 * 121);
    ASSERT_EQ(fired.size(), 4u);
    const double windUp = 0.3;  // the "Attack" state's firing frame in content/anim/alien.json
    // The last shot can fall anywhere between two ticks of 0.1 s, so the 13th tick comes 1.2 to
    // 1.3 s after it. With the wind-up the gap is 1.5 to 1.6 s, plus a small margin for frame
    // length.
    EXPECT_GE(fired[3] - fired[2], 1.2 + windUp - 0.01);
    EXPECT_LE(fired[3] - fired[2], 1.3 + windUp + 0.02);
}

TEST_F(EnemyFixture, AShooterThatLeavesTheScreenStartsItsReadinessOver) {
    HeroAt(6, kClear);
    for (int kind = 0; kind < 2; ++kind) {
        BaseEnemy* e = kind == 0 ? static_cast<BaseEnemy*>(gm->SpawnSpark({0, kClear}))
                                 : static_cast<BaseEnemy*>(gm->SpawnAlien({0, kClear}));
        e->SetEnemy(1);
        e->OnBecameVisible();
        Frames(int(0.8f * 121));  // eight of the ten ticks it needs
        e->OnBecameInvisible();
        Frames(30);
        e->OnBecameVisible();
        const double seenAgain = scene.time.time;
        const std::vector<double> fired = ShotTimes(*this, 1, 3 * 121);
        ASSERT_GE(fired.size(), 1u) << "kind " << kind;
        // Ten fresh ticks, then the spark's half-second delay or none for the alien,
        // then the firing frame.
        const double wait = 0.9 + (kind == 0 ? 0.5 : 0) + 0.3;
        EXPECT_GE(fired[0] - seenAgain, wait - 0.02) << "kind " << kind;
        // The spark must be gone before the alien's turn, since its bullets would be counted in
        // the alien's shot times.
        e->gameObject()->SetActive(false);
        for (Bullet* b : Shots()) b->gameObject()->SetActive(false);
    }
}

TEST_F(EnemyFixture, ACirclingSpiritKeepsToItsCircleAtAnySpeed) {
    // The hero has to be active for the spirit to move, but is far enough away not to be touched.
    HeroAt(30, kClear);
    SpiritEnemy* s = gm->SpawnSpirit({0, kClear});
    s->SetEnemy(3);
    // The bounds start inside out, so the first position sets both corners.
    ember::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (int f = 0; f < 3 * 121; ++f) {
        Frames(1);
        const ember::Vec2 p = s->transform()->position().xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A circle of radius 1 / (24 degrees in radians), about 2.39 units.
    const float diameter = 2 / (24 * ember::kDeg2Rad);
    EXPECT_NEAR(hi.x - lo.x, diameter, 0.1f);
    EXPECT_NEAR(hi.y - lo.y, diameter, 0.1f);
}

TEST_F(EnemyFixture, AHomingSpiritResumesAfterAPauseWithTheSpeedItHad) {
    HeroAt(40, kClear);
    SpiritEnemy* s = gm->SpawnSpirit({0, kClear});
    s->SetEnemy(4);
    Frames(30);  // accelerating, not yet at full speed
    const float before = s->Move;
    ASSERT_GT(before, 0);
    ASSERT_LT(before, s->MaxMove);
    const ember::Vec3 at = s->transform()->position();
    scene.time.timeScale = 0;
    Frames(60);
    EXPECT_EQ(s->transform()->position(), at) << "frozen while paused";
    scene.time.timeScale = 1;
    Frames(1);
    EXPECT_GE(s->Move, before);
    // One frame may add less than a twentieth of full speed. A larger jump would mean the paused
    // frames had been counted as acceleration; the check before it rules out a restart from zero.
    EXPECT_LT(s->Move, before + s->MaxMove * 0.05f);
    EXPECT_GT(s->transform()->position().x, at.x) << "towards the hero";
}

TEST_F(EnemyFixture, EnemiesFreezeWhileTheHeroIsAway) {
    // HeroAt is deliberately not called. A level 1 spirit has a non-zero Move as soon as it is set
    // up, so only the hero's absence can hold it still.
    SpiritEnemy* s = gm->SpawnSpirit({0, kClear});
    s->SetEnemy(1);
    const ember::Vec3 at = s->transform()->position();
    Frames(60);
    EXPECT_FALSE(s->AIUpdate);
    EXPECT_EQ(s->transform()->position(), at);
}

TEST_F(EnemyFixture, AnEnemyShotNeverBurstsOnItsShooterNorOnAnotherEnemy) {
    // The ring leaves from inside the spark's own body, and one shot crosses an alien.
    HeroAt(0, kClear - 6);
    SparkEnemy* s = gm->SpawnSpark({0, kClear});
    s->SetEnemy(3);
    AlienEnemy* a = gm->SpawnAlien({2, kClear});
    a->SetEnemy(1);
    s->BulletAttack();
    const std::vector<Bullet*> ring = Shots();
    ASSERT_EQ(ring.size(), 8u);
    // Ring shots are 45 degrees apart, so index 4 is the one at 4 * 45 = 180.
    Bullet* crossing = ring[4];
    ASSERT_FLOAT_EQ(crossing->transform()->rotation(), 180) << "the shot that flies right, at the alien";
    Step();
    for (Bullet* b : ring) EXPECT_TRUE(b->gameObject()->activeSelf());
    Frames(2 * 121);
    EXPECT_TRUE(crossing->gameObject()->activeSelf());
    EXPECT_GT(crossing->transform()->position().x, 3) << "through the alien and on";
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(Effects().empty());
}

TEST_F(EnemyFixture, AShooterHitDuringItsWindUpStillFiresAndKeepsAttacking) {
    // A flinch that cut the wind-up short would skip the firing frame and leave the
    // shooter waiting for it for ever.
    HeroAt(5, kClear);
    SparkEnemy* s = gm->SpawnSpark({0, kClear});
    s->SetEnemy(2);
    s->OnBecameVisible();
    // Calling the attack directly skips the readiness ticks and the half-second delay, so the
    // wind-up begins here.
    s->Attack();
    Frames(12);  // inside the wind-up, before its firing frame
    ASSERT_EQ(s->animator->currentStateName(), "Attack");
    ASSERT_TRUE(Shots().empty());
    // A level 2 spark has 2 health, so it survives this hit and the flinch is what gets tested.
    s->TakeDamage(1);
    Frames(60);
    EXPECT_EQ(Shots().size(), 4u);
    EXPECT_FALSE(s->isAttacking);
    for (Bullet* b : Shots()) b->gameObject()->SetActive(false);
    // The first volley left about 0.3 s after the attack began and 0.3 s more have passed since.
    // Another 1.6 s makes 1.9 s, just over the 1.8 s a full cycle of readiness, delay and wind-up
    // takes.
    Frames(int(1.6f * 121));
    EXPECT_EQ(Shots().size(), 4u) << "and the next volley comes";
}

TEST_F(EnemyFixture, AHomingSpiritThatReachesTheHeroCostsHimAHeart) {
    HeroAt(3, kClear);
    gm->player->Health = 3;
    const int health = gm->player->Health;
    SpiritEnemy* s = gm->SpawnSpirit({0, kClear});
    s->SetEnemy(4);
    // Stops at the first lost heart, so a longer contact can't take a second one before the check.
    for (int f = 0; f < 2 * 121 && gm->player->Health == health; ++f) Frames(1);
    EXPECT_EQ(gm->player->Health, health - 1);
    EXPECT_TRUE(s->gameObject()->activeSelf()) << "touching him does the spirit no harm";
}

}  // namespace
