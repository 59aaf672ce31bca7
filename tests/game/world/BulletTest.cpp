// Bullets: who owns a shot by tag, layer, colour and radius; headings; the step
// budget; parrying; what stops them; leaving the screen.
#include <cmath>
#include <ostream>

#include "engine/core/Layers.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/SparkEnemy.h"
#include "game/player/Player.h"
#include "game/world/Bullet.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// One shot by shooter and size, with the tag, layer, collider radius and colour it must end up
// with. heroColour chooses between the player's and the enemy's gradient.
struct OwnerCase {
    const char* name;
    bool heroShooter;
    float size;
    const char* tag;
    const char* layer;
    float radius;
    bool heroColour;
};

void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class Ownership : public WorldFixture, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(Ownership, TheAngleFormSortsShotsByShooterAndSize) {
    const OwnerCase& c = GetParam();
    // A plain object is enough for an enemy: a shot counts as the hero's only when the hero's own
    // object fired it.
    ember::GameObject* enemy = scene.CreateObject("Shooter");
    Bullet* b = gm->SpawnBullet({0, kClear});
    b->SetFire(c.size, 2, 5, false, c.heroShooter ? hero() : enemy, 0, b->bulletSprite);
    EXPECT_EQ(b->gameObject()->tag(), c.tag);
    EXPECT_EQ(b->gameObject()->layer(), ember::Layers::NameToLayer(c.layer));
    EXPECT_FLOAT_EQ(b->collider->radius(), c.radius);
    EXPECT_EQ(b->spriteRenderer->color, c.heroColour ? gm->PlayerColor.min : gm->EnemyColor.min);
    // The drawn scale follows the size directly, but the radius does not: an enemy shot has 0.05
    // at size 1 and at size 2.5 alike.
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, c.size);
}

// Size sorts only the hero's shots. At 2 he still fires a PlayerBullet, while 2.5 makes a
// PlayerSpecial with twice the radius; an enemy shot of 2.5 stays an EnemyBullet.
INSTANTIATE_TEST_SUITE_P(
    Shots, Ownership,
    ::testing::Values(OwnerCase{"Enemy", false, 1, "EnemyBullet", "OtherFilter", 0.05f, false},
                      OwnerCase{"EnemyLarge", false, 2.5f, "EnemyBullet", "OtherFilter", 0.05f, false},
                      OwnerCase{"HeroSizeTwo", true, 2, "PlayerBullet", "PlayerOnlyFilter", 0.25f, true},
                      OwnerCase{"HeroDagger", true, 2.5f, "PlayerSpecial", "PlayerOnlyFilter", 0.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A rotation in degrees and the unit direction a shot fired at it must travel.
struct HeadingCase {
    const char* name;
    float degree;
    ember::Vec2 direction;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << c.name;
}

class Headings : public WorldFixture, public ::testing::WithParamInterface<HeadingCase> {};

// The direction is the negated heading vector, (-cos, -sin): 0 degrees flies left, 90 flies down
// and 180 flies right. Aimed and guided shots follow the same convention.
TEST_P(Headings, AShotTravelsAlongItsNegativeXAxis) {
    const HeadingCase& c = GetParam();
    Bullet* b = gm->SpawnBullet({0, kClear + 10});
    b->SetFire(1, 2, 5, false, nullptr, c.degree, b->bulletSprite);
    Frames(60);
    const ember::Vec2 d = (b->transform()->position().xy() - ember::Vec2{0, kClear + 10});
    // Makes sure the shot has really moved, since normalising a tiny offset would give a
    // meaningless direction.
    ASSERT_GT(d.Length(), 0.5f);
    EXPECT_NEAR(d.Normalized().x, c.direction.x, 1e-3f);
    EXPECT_NEAR(d.Normalized().y, c.direction.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Angles, Headings,
                         ::testing::Values(HeadingCase{"Zero", 0, {-1, 0}},
                                           HeadingCase{"Ninety", 90, {0, -1}},
                                           HeadingCase{"OneEighty", 180, {1, 0}},
                                           HeadingCase{"MinusNinety", -90, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFixture, AShotMakesOneHundredStepsPerSecondOfLifetimeThenVanishes) {
    Bullet* b = gm->SpawnBullet({0, kClear});
    b->SetFire(1, 2, 0.5f, false, nullptr, 0, b->bulletSprite);
    int moves = 1;  // the first step is taken by SetFire itself
    float lastX = b->transform()->position().x;
    int frames = 0;
    // The frame limit keeps a shot that never expires from hanging the test.
    while (b->gameObject()->activeSelf() && frames < 1000) {
        Frames(1);
        ++frames;
        const float x = b->transform()->position().x;
        // A step shows as a change of x, because at 0 degrees the shot moves along x only. The
        // frame in which it vanishes is not counted.
        if (x != lastX && b->gameObject()->activeSelf()) ++moves;
        lastX = x;
    }
    // A lifetime of 0.5 s at 100 steps a second makes 50, with the step taken inside SetFire among
    // them.
    EXPECT_EQ(moves, 50);
    // A step is due 0.01 s after the one before ran: at 121 frames a second one runs
    // every other frame.
    EXPECT_NEAR(frames, 100, 2);
    EXPECT_TRUE(Effects().empty()) << "a shot that ends unseen makes no burst";
}

TEST_F(WorldFixture, AParriedShotFliesBackPenetratingThreeTimesFasterWithItsFullLife) {
    ember::GameObject* alien = scene.CreateObject("Alien");
    // Alien, shot and hero share one height at x = -8, -4 and 0, so the headings there and back
    // are exactly opposite.
    alien->transform()->SetPosition(ember::Vec3{-8, kClear, 0});
    hero()->SetActive(true);
    PinHero();
    PutHero(0, kClear);
    Bullet* b = gm->SpawnBullet({-4, kClear});
    b->SetFire(FireType::Aiming, 1, 2, 3, false, true, alien, hero(), b->bulletSprite);
    EXPECT_FLOAT_EQ(b->transform()->rotation(), 180) << "aimed at the hero, to its right";
    EXPECT_EQ(b->gameObject()->tag(), "EnemyBullet");
    // Part of the lifetime is used up first; otherwise the Count check below could not tell a
    // renewed life from an untouched one.
    Frames(40);
    b->Parry();
    EXPECT_EQ(b->gameObject()->tag(), "PlayerBullet");
    EXPECT_FLOAT_EQ(b->collider->radius(), 0.25f);
    EXPECT_TRUE(b->penerateWall);
    // Three times the speed of 2 the shot was fired with.
    EXPECT_FLOAT_EQ(b->Speed, 6);
    EXPECT_FLOAT_EQ(b->Count, 3 * 100 - 1) << "its whole lifetime again, less the step it just took";
    EXPECT_EQ(b->Shooter.Get(), hero());
    // Parrying swaps the roles: the hero becomes the shooter, and the one who fired becomes the
    // target.
    EXPECT_EQ(b->Target.Get(), alien);
    EXPECT_NEAR(std::fabs(b->transform()->rotation()), 0, 1e-3f) << "back towards the alien on its left";
    // A second parry that took effect would triple the speed again, to 18.
    b->Parry();
    EXPECT_FLOAT_EQ(b->Speed, 6) << "a shot is parried once";

    // On its way back it passes blocks and stops only at a boss.
    Probe("Block", b->transform()->position().xy() + ember::Vec2{-1, 0}, {0.5f, 3});
    Frames(30);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    // The boss is placed right on the shot, so the very next step must bring them into contact.
    Probe("Boss", b->transform()->position().xy(), {2, 2});
    Step();
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(WorldFixture, AGuidedShotTurnsAfterItsTargetAndFliesOnWhenItIsGone) {
    hero()->SetActive(true);
    PinHero();
    PutHero(0, kClear + 8);
    Bullet* b = gm->SpawnBullet({0, kClear});
    b->SetFire(FireType::Guided, 1, 2, 5, false, true, nullptr, hero(), b->bulletSprite);
    // These frames let the shot start upwards at the hero overhead, so the turn to his new place
    // on the right is a real change of heading.
    Frames(10);
    PutHero(8, kClear + 1);
    Frames(30);
    const ember::Vec3 p = b->transform()->position();
    // Since a shot flies along its negative x axis, its rotation is the angle from the target to
    // the shot, the reverse of the usual aiming angle.
    EXPECT_NEAR(b->transform()->rotation(), std::atan2(p.y - (kClear + 1), p.x - 8) * ember::kRad2Deg, 2);
    hero()->SetActive(false);
    // Read after the hero is switched off, so any later change would mean the shot still follows
    // him.
    const float heading = b->transform()->rotation();
    Frames(30);
    EXPECT_FLOAT_EQ(b->transform()->rotation(), heading);
}

TEST_F(WorldFixture, EnemyShotsStopAtSolidsButDaggersSwallowThemWithoutABurst) {
    Bullet* shot = gm->SpawnBullet({0, kClear});
    // A speed of 0.01 keeps the shot practically in place, so it is still on the probe when the
    // step runs.
    shot->SetFire(1, 0.01f, 5, false, nullptr, 0, shot->bulletSprite);
    // Only a shot that has been seen bursts, so without this call the missing burst would prove
    // nothing about what it hit.
    shot->OnBecameVisible();
    Probe("GearBlock", {0, kClear});
    Step();
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_EQ(Effects().size(), 1u) << "a seen shot bursts on a solid";

    Bullet* other = gm->SpawnBullet({10, kClear});
    other->SetFire(1, 0.01f, 5, false, nullptr, 0, other->bulletSprite);
    other->OnBecameVisible();
    Probe("PlayerSpecial", {10, kClear});
    Step();
    EXPECT_FALSE(other->gameObject()->activeSelf());
    // Still the one burst of the first shot: this one was seen too, but the dagger swallowed it.
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(WorldFixture, LeavingTheScreenEndsAnEnemyShotButNotADagger) {
    Bullet* shot = gm->SpawnBullet({0, kClear});
    shot->SetFire(1, 2, 5, false, nullptr, 0, shot->bulletSprite);
    Bullet* dagger = gm->SpawnBullet({0, kClear + 3});
    // Fired by the hero at size 2.5, which is what makes this shot a dagger.
    dagger->SetFire(2.5f, 2, 5, false, hero(), 0, dagger->bulletSprite);
    for (Bullet* b : {shot, dagger}) {
        b->OnBecameVisible();
        b->OnBecameInvisible();
    }
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_TRUE(dagger->gameObject()->activeSelf());
}

TEST_F(WorldFixture, AShotFromThePoolIsParryableAgain) {
    Bullet* b = gm->SpawnBullet({0, kClear});
    // With neither shooter nor target given, the parry still has to go through.
    b->SetFire(FireType::Aiming, 1, 2, 1, false, false, nullptr, nullptr, b->bulletSprite);
    b->Parry();
    EXPECT_TRUE(b->Parryed);
    // Switching the object off and on stands for a trip through the pool and must clear the
    // parried state.
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    EXPECT_TRUE(b->Parryable);
    EXPECT_FALSE(b->Parryed);
}

// However its shooter went (back to its pool, out again as another enemy, freed),
// a shot flies on without reaching it, and a parry sends it back the way it came
// instead of at whoever now stands in the shooter's place.
enum class Gone { Pooled, Reused, Freed };

// Runs the same flight and parry for each way of losing the shooter.
class ShooterGone : public WorldFixture, public ::testing::WithParamInterface<Gone> {};

TEST_P(ShooterGone, AShotOutlivesItsShooterAndAParrySendsItBackTheWayItCame) {
    hero()->SetActive(true);
    PinHero();
    PutHero(0, kClear);
    SparkEnemy* spark = gm->SpawnSpark({-8, kClear});
    // The freed case uses an ordinary scene object, so no spark that belongs to the pool gets
    // destroyed.
    ember::GameObject* shooter =
        GetParam() == Gone::Freed ? scene.CreateObject("Shooter") : spark->gameObject();
    Bullet* b = gm->SpawnBullet({-4, kClear});
    b->SetFire(FireType::Aiming, 1, 2, 3, false, true, shooter, hero(), b->bulletSprite);
    // Shows that the reference resolves while the shooter is alive, so the null below comes from
    // its going.
    ASSERT_EQ(b->Shooter.Get(), shooter);
    switch (GetParam()) {
        case Gone::Pooled:
            spark->gameObject()->SetActive(false);
            break;
        case Gone::Reused: {
            spark->gameObject()->SetActive(false);
            // Drain the pool until the same object comes out again, somewhere else.
            SparkEnemy* again = nullptr;
            // The limit ends the search if the spark never comes back. Its new place is up and to
            // the right, so a shot wrongly sent after it would visibly leave its line.
            for (int i = 0; i < 200 && again != spark; ++i) again = gm->SpawnSpark({6, kClear + 6});
            ASSERT_EQ(again, spark);
            break;
        }
        case Gone::Freed:
            scene.DestroyImmediate(shooter);
            break;
    }
    // In the reused case the same object is active again at the same address, and the reference
    // must still be null: it is bound to one use of the object, not to the object itself.
    EXPECT_EQ(b->Shooter.Get(), nullptr);
    const float x0 = b->transform()->position().x;
    Frames(10);
    ASSERT_TRUE(b->gameObject()->activeSelf());
    EXPECT_GT(b->transform()->position().x, x0) << "still flying at the hero";

    b->Parry();
    // With the shooter gone there is nobody to aim at, so the parry turns the shot round on its
    // own line, and the height checked below must not change.
    EXPECT_EQ(b->Target.Get(), nullptr);
    EXPECT_EQ(b->Shooter.Get(), hero());
    const ember::Vec3 p0 = b->transform()->position();
    Frames(10);
    const ember::Vec3 p1 = b->transform()->position();
    EXPECT_LT(p1.x, p0.x) << "back to the left, where it came from";
    EXPECT_NEAR(p1.y, p0.y, 1e-4f) << "not turned towards the enemy now at (6, " << kClear + 6 << ")";
}

INSTANTIATE_TEST_SUITE_P(Ways, ShooterGone, ::testing::Values(Gone::Pooled, Gone::Reused, Gone::Freed),
                         [](const auto& info) {
                             // These become part of the test names, which may hold only letters,
                             // digits and underscores.
                             switch (info.param) {
                                 case Gone::Pooled:
                                     return std::string("Pooled");
                                 case Gone::Reused:
                                     return std::string("Reused");
                                 default:
                                     return std::string("Freed");
                             }
                         });

TEST_F(WorldFixture, AGuidedShotDoesNotTakeUpItsTargetAgainInItsNextUse) {
    // The hero, switched off at a defeat and back for a revival, is a new use: shots
    // that lost him keep their heading.
    hero()->SetActive(true);
    PinHero();
    PutHero(0, kClear + 8);
    Bullet* b = gm->SpawnBullet({0, kClear});
    b->SetFire(FireType::Guided, 1, 2, 5, false, true, nullptr, hero(), b->bulletSprite);
    // The shot follows the hero straight above it for a few frames before it loses him.
    Frames(4);
    // Off and on again ends one use of the hero's object and begins the next, which is enough to
    // break the shot's hold on him.
    hero()->SetActive(false);
    hero()->SetActive(true);
    PinHero();
    PutHero(8, kClear);
    // Taken after the hero has moved to the right, so a shot that took him up again would swing
    // towards him during the frames below.
    const float heading = b->transform()->rotation();
    Frames(30);
    EXPECT_FLOAT_EQ(b->transform()->rotation(), heading);
}

TEST_F(WorldFixture, AnEnemyShotVanishesAtTheHerosHeartAndCostsHimAHeart) {
    hero()->SetActive(true);
    PinHero();
    PutHero(0, kClear);
    // A known health above one, so a single hit lowers it without defeating him.
    gm->player->Health = 3;
    const int health = gm->player->Health;
    Bullet* b = gm->SpawnBullet({-1.5f, kClear});
    b->SetFire(FireType::Aiming, 1, 2, 5, false, true, nullptr, hero(), b->bulletSprite);
    b->OnBecameVisible();
    // At most 363 frames, three seconds at 121 a second. The shot's lifetime is 5 s, so it cannot
    // end here merely by running out.
    for (int f = 0; f < 3 * 121 && b->gameObject()->activeSelf(); ++f) Frames(1);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // The shot came from x = -1.5 flying right, so a negative x means it had not yet reached the
    // hero's centre at 0.
    EXPECT_LT(b->transform()->position().x, 0) << "stopped at his heart, not at his centre or beyond";
    EXPECT_EQ(gm->player->Health, health - 1) << "and his heart took the hit";
    // The hero's own hit may leave effects here, so the bursts are told apart by sprite instead of
    // being counted.
    for (Particles* fx : Effects())
        EXPECT_NE(fx->particle->settings.sprite, b->explosionSprite)
            << "no burst of the shot (his own hit shows)";
}

}  // namespace
