// Elites: their set-up, hits with the short invincibility, who can hurt whom,
// the reward that is always paid, and the cloud's attack rhythm.
#include <ostream>
#include "engine/anim/Animator.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/player/Player.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct EliteCase {
    const char* name;
    int kind;  // 0 chaser, 1 cloud, 2 spiral
    int health;
    bool hurtByParriedShot;
};

void PrintTo(const EliteCase& c, std::ostream* os) {
    *os << c.name;
}

EliteEnemy* SpawnElite(GameManager& gm, int kind, ember::Vec2 at) {
    if (kind == 0) return gm.SpawnChaser(at);
    if (kind == 1) return gm.SpawnCloud(at);
    return gm.SpawnSpiral(at);
}

class Elites : public EnemyFixture, public ::testing::WithParamInterface<EliteCase> {};

TEST_P(Elites, SetEnemyGivesLevelTenHealthAndAFullBar) {
    const EliteCase& c = GetParam();
    EliteEnemy* e = SpawnElite(*gm, c.kind, {0, kClear});
    e->SetEnemy(5);
    EXPECT_FLOAT_EQ(e->Level, 10);
    EXPECT_EQ(e->Health, c.health);
    EXPECT_FLOAT_EQ(e->initialHealth, float(c.health));
    EXPECT_EQ(e->Gem, 100);
    EXPECT_EQ(e->Score, 3750);
    EXPECT_TRUE(e->isAlive);
    EXPECT_TRUE(e->Collider->enabled());
    EXPECT_FLOAT_EQ(e->HealthBarTransform->localScale().x, e->initialScaleX);
    EXPECT_TRUE(e->IsInvoking("ReadyForAttack"));
}

TEST_P(Elites, OnlyTheChaserShrugsOffParriedShots) {
    const EliteCase& c = GetParam();
    EliteEnemy* e = SpawnElite(*gm, c.kind, {0, kClear});
    e->SetEnemy(5);
    Probe("PlayerBullet", {0, kClear});
    Step();
    EXPECT_EQ(e->Health < c.health, c.hurtByParriedShot);
    Frames(40);
    Probe("PlayerSpecial", {0, kClear});
    Step();
    EXPECT_LT(e->Health, c.health) << "daggers hurt every elite";
}

TEST_P(Elites, AKillOffScreenStillPaysEverything) {
    const EliteCase& c = GetParam();
    EliteEnemy* e = SpawnElite(*gm, c.kind, {0, kClear});
    e->SetEnemy(5);
    for (int hit = 0; hit < c.health && e->isAlive; ++hit) {
        e->TakeDamage(1);
        Frames(40);  // past the 0.25 s invincibility
    }
    EXPECT_FALSE(e->isAlive);
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_EQ(gm->soulCount, 1);
    EXPECT_FLOAT_EQ(gm->RunScore, 3750);
    // A hundred gems and the enemy table's item.
    EXPECT_EQ(ItemsHandedOut(), 101u);
    EXPECT_EQ(ActiveItems(ItemType::MegaGem).size() + ActiveItems(ItemType::Special).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Elites,
                         ::testing::Values(EliteCase{"Chaser", 0, 15, false}, EliteCase{"Cloud", 1, 15, true},
                                           EliteCase{"Spiral", 2, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyFixture, ASecondHitInsideTheInvincibleWindowIsIgnored) {
    SpiralEnemy* s = gm->SpawnSpiral({0, kClear});
    s->SetEnemy(5);
    s->TakeDamage(1);
    EXPECT_EQ(s->Health, 2);
    EXPECT_FLOAT_EQ(s->HealthBarTransform->localScale().x, s->initialScaleX * 2 / 3);
    Frames(20);  // 0.17 s
    s->TakeDamage(1);
    EXPECT_EQ(s->Health, 2);
    Frames(15);  // now past 0.25 s
    s->TakeDamage(1);
    EXPECT_EQ(s->Health, 1);
    Frames(31);
    s->TakeDamage(1);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(s->HealthBarTransform->localScale().x, 0);
}

TEST_F(EnemyFixture, TheCloudNeverAttacksUnseenAndMakesEveryFifthAttackAfterTheFirstAStrongOne) {
    HeroAt(0, kClear - 3);
    // The spirits reach him; he must outlast sixteen attacks.
    gm->player->Health = 1 << 20;
    CloudEnemy* c = gm->SpawnCloud({0, kClear});
    c->SetEnemy(5);
    Frames(5 * 121);
    EXPECT_EQ(Handed<SpiritEnemy>().size(), 0u);
    c->OnBecameVisible();
    // First attack 2.5 s after it is seen, then every 2.5 s; it keeps on when unseen.
    std::vector<size_t> summoned;
    std::vector<float> at;
    size_t last = 0;
    for (int f = 0; f < int(41.1f * 121); ++f) {
        Frames(1);
        if (f == 200) c->OnBecameInvisible();
        // Every spirit handed out, whether still flying or already gone.
        size_t now = 0;
        for (ember::GameObject* g : gm->enabledObjects) now += g->GetComponent<SpiritEnemy>() ? 1 : 0;
        if (now > last) {
            summoned.push_back(now - last);
            at.push_back(float(f + 1) / 121);
        }
        last = now;
    }
    ASSERT_EQ(summoned.size(), 16u);
    EXPECT_NEAR(at[0], 2.5f + 0.1f, 0.1f) << "its first look for being seen, then 2.5 s";
    for (size_t i = 0; i < summoned.size(); ++i) {
        const bool strong = i == 5 || i == 10 || i == 15;  // the 6th, 11th and 16th
        EXPECT_EQ(summoned[i], strong ? c->SpawnPoint.size() : 2u) << "attack " << i + 1;
    }
    EXPECT_EQ(c->attacksMade, 16);
}

TEST_F(EnemyFixture, TheSpiralFiresARingOfThirtySixPenetratingShotsDrawnAsWideAsTheyHit) {
    HeroAt(0, kClear - 5);
    SpiralEnemy* s = gm->SpawnSpiral({0, kClear});
    s->SetEnemy(5);
    s->OnBecameVisible();
    // Seen at its first check 0.1 s after set-up, then the first ring 2.5 s later.
    Frames(int(2.5f * 121));
    EXPECT_TRUE(Shots().empty());
    Frames(int(0.2f * 121));
    const auto shots = Shots();
    ASSERT_EQ(shots.size(), 36u);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_TRUE(shots[i]->penerateWall);
        EXPECT_FLOAT_EQ(shots[i]->collider->radius(), 0.25f);
        EXPECT_EQ(shots[i]->gameObject()->tag(), "EnemyBullet");
        // A ring shot hits wider than a plain one: its glow must reach as far.
        EXPECT_GE(shots[i]->spriteRenderer->size.x, 2 * shots[i]->collider->radius());
    }
    // A pooled shot used again for a plain one is drawn plain again.
    shots.front()->SetCollider(Bullet::kEnemyRadius);
    EXPECT_FLOAT_EQ(shots.front()->spriteRenderer->size.x, Bullet::kDrawnSize);
}

TEST_F(EnemyFixture, TheChaserWarnsOnceSeenThenSweepsItsLaserEveryThreeSeconds) {
    HeroAt(0, kClear);
    ChaserEnemy* c = gm->SpawnChaser({-10, kClear + 10});
    c->SetEnemy(5);
    ember::Transform* hurt = c->Lazer->gameObject()->transform()->Find("Hurt");
    ASSERT_NE(hurt, nullptr);
    Frames(60);
    EXPECT_FALSE(c->LazerWarning->activeSelf()) << "nothing before it is seen";
    c->OnBecameVisible();
    Frames(20);
    EXPECT_TRUE(c->LazerWarning->activeSelf());
    EXPECT_FLOAT_EQ(c->watchSpeed, ChaserEnemy::kWatchLag);
    // The first sweep starts at once: a charge, then the hurting beam; the next one
    // three seconds later.
    std::vector<int> starts;
    int hurtFrames = 0;
    bool was = false;
    for (int f = 20; f < 20 + 4 * 121; ++f) {
        Frames(1);
        const bool now = hurt->gameObject()->activeInHierarchy();
        if (now && !was) starts.push_back(f);
        hurtFrames += now ? 1 : 0;
        was = now;
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0] / 121.0f, 0.7f + 0.05f, 0.06f) << "first check for being seen, then the charge";
    EXPECT_NEAR((starts[1] - starts[0]) / 121.0f, 3, 0.02f);
    EXPECT_NEAR(hurtFrames / 121.0f, 2 * 0.3f, 0.05f);
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(c->LazerWarning->activeSelf());
    EXPECT_FALSE(c->Lazer->gameObject()->activeSelf());
}

TEST_F(EnemyFixture, AnEliteHangsBesideAndAboveTheHero) {
    HeroAt(0, kClear);
    ChaserEnemy* c = gm->SpawnChaser({-3, kClear - 20});
    c->SetEnemy(5);
    Frames(5 * 121);
    EXPECT_NEAR(c->transform()->position().x, -c->XLimit, 0.05f);
    EXPECT_NEAR(c->transform()->position().y, kClear + c->YLimit, 0.05f);
}

}  // namespace

// A cloud's ordinary pair must be one threat, not two: if the second spirit came a
// cooldown behind the first, every swing that saves him from one would leave him
// open to the other.
TEST_F(EnemyFixture, TheCloudsPairReachesTheHeroWithinOneSwingOfEachOther) {
    for (const float side : {5.0f, -5.0f}) {
        SCOPED_TRACE(side > 0 ? "cloud to his right" : "cloud to his left");
        HeroAt(0, kClear - 3);
        gm->player->Health = 1 << 20;
        CloudEnemy* c = gm->SpawnCloud({side, kClear});
        c->SetEnemy(5);
        c->OnBecameVisible();
        const ember::Vec2 hero = gm->player->transform()->position().xy();
        float near = 1e9f, far = 1e9f;
        for (int f = 0; f < 4 * 121 && near > 1.0f; ++f) {
            Frames(1);
            std::vector<float> d;
            for (SpiritEnemy* s : Handed<SpiritEnemy>())
                d.push_back((s->transform()->position().xy() - hero).Length());
            if (d.size() != 2) continue;
            near = std::min(d[0], d[1]);
            far = std::max(d[0], d[1]);
        }
        ASSERT_LE(near, 1.0f) << "the pair never came";
        EXPECT_LT(far, Player::kSwordRadius) << "the second spirit is out of reach when the first arrives";
        c->gameObject()->SetActive(false);
        for (SpiritEnemy* s : Handed<SpiritEnemy>()) s->gameObject()->SetActive(false);
    }
}
