// The sword's dispatch by tag, the boss-attack parry and the dagger fan.
#include <functional>

#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/BaseEnemy.h"
#include "game/player/PlayerAttackCollider.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/Gear.h"
#include "game/world/Particles.h"
#include "game/world/RegenBlock.h"
#include "game/world/Rock.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {
// Adds nothing to BaseEnemy, so the Enemy, Elite and Boss rows differ only in their tag and any
// difference in outcome comes from the sword's dispatch.
struct PlainEnemy : BaseEnemy {};

// Starts each test with a run under way and the hero hanging at (0, 10) without gravity, so frames
// can pass with no ground under him. The base SetUp has to come first: it fills the scene,
// manager, hero and body that the later calls use.
struct Sword : HeroFixture {
    PlayerAttackCollider* sword = nullptr;
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        // The damage figures in the tests rest on this: an enemy goes from 5 health to 3, and a
        // rock loses 2 durability.
        hero->Power = 2;
        sword = hero->gameObject()->GetComponentInChildren<PlayerAttackCollider>(true);
        ASSERT_NE(sword, nullptr);
    }
    // A target far from everything, with a trigger collider carrying the tag.
    ember::GameObject* Target(const char* tag) {
        ember::GameObject* g = scene.CreateObject(std::string("Target") + tag);
        g->SetTag(tag);
        g->transform()->SetPosition(ember::Vec3{40, 40, 0});
        g->AddComponent<ember::CircleCollider2D>(0.5f)->SetTrigger(true);
        return g;
    }
};
}  // namespace

// Hands each contact straight to the sword's trigger handler, with no swing and no physics step.
// No frame runs before the checks either, so a reaction has to happen inside the call itself.
TEST_F(Sword, DispatchByTag) {
    struct Row {
        const char* name;
        const char* tag;
        bool flying;
        std::function<void(ember::GameObject*)> prepare;
        // The solid black block accepts any outcome here, so that row tests only the jump. The
        // gear loses one gem even though Power is 2, unlike the rock.
        std::function<bool(ember::GameObject*)> hit;  // the target reacted as it should
        // Expected jumpAvaliable after the hit. On foot, a target that reacts gives the jump back,
        // except the boss; the rows in flight expect no jump even when the target breaks.
        bool jumpsBack;
    } rows[] = {
        {"enemy", "Enemy", false, [](ember::GameObject* g) { g->AddComponent<PlainEnemy>()->Health = 5; },
         [](ember::GameObject* g) { return g->GetComponent<PlainEnemy>()->Health == 3; }, true},
        {"elite", "Elite", false, [](ember::GameObject* g) { g->AddComponent<PlainEnemy>()->Health = 5; },
         [](ember::GameObject* g) { return g->GetComponent<PlainEnemy>()->Health == 3; }, true},
        {"boss", "Boss", false, [](ember::GameObject* g) { g->AddComponent<PlainEnemy>()->Health = 5; },
         [](ember::GameObject* g) { return g->GetComponent<PlainEnemy>()->Health == 3; }, false},
        {"glass block", "Block", false, [](ember::GameObject* g) { g->AddComponent<Block>()->SetBlock(2); },
         [](ember::GameObject* g) { return !g->activeSelf(); }, true},
        {"iron block", "Block", false, [](ember::GameObject* g) { g->AddComponent<Block>()->SetBlock(0); },
         [](ember::GameObject* g) { return g->activeSelf(); }, false},
        {"iron block in flight", "Block", true,
         [](ember::GameObject* g) { g->AddComponent<Block>()->SetBlock(0); },
         [](ember::GameObject* g) { return !g->activeSelf(); }, false},
        {"trigger", "Trigger", false, [](ember::GameObject*) {},
         [](ember::GameObject* g) { return g->activeSelf(); }, false},
        {"trigger in flight", "Trigger", true, [](ember::GameObject*) {},
         [](ember::GameObject* g) { return !g->activeSelf(); }, false},
        {"enemy shot", "EnemyBullet", false,
         [this](ember::GameObject* g) {
             // The shooter has to be created in the fixture's scene, which is why this lambda
             // alone captures this.
             g->AddComponent<Bullet>()->SetFire(1, 1, 1, false, scene.CreateObject("Shooter"), 0, nullptr);
         },
         [](ember::GameObject* g) { return g->GetComponent<Bullet>()->Parryed; }, true},
        {"box", "Box", false, [](ember::GameObject* g) { g->AddComponent<Box>(); },
         [](ember::GameObject* g) { return g->GetComponent<Box>()->Destroyed; }, true},
        {"gear", "Gear", false, [](ember::GameObject* g) { g->AddComponent<Gear>(); },
         [](ember::GameObject* g) { return g->GetComponent<Gear>()->gemCount == Gear::kHits - 1; }, true},
        {"gear in flight", "Gear", true, [](ember::GameObject* g) { g->AddComponent<Gear>(); },
         [](ember::GameObject* g) { return !g->activeSelf(); }, false},
        {"breakable black block", "BlackBlock", false,
         [](ember::GameObject* g) { g->AddComponent<RegenBlock>()->isDestructible = true; },
         [](ember::GameObject* g) { return !g->GetComponent<RegenBlock>()->isDestructible; }, true},
        {"solid black block", "BlackBlock", false,
         [](ember::GameObject* g) { g->AddComponent<RegenBlock>(); }, [](ember::GameObject*) { return true; },
         false},
        {"rock", "Rock", false, [](ember::GameObject* g) { g->AddComponent<Rock>(); },
         [](ember::GameObject* g) { return g->GetComponent<Rock>()->Durability == Rock::kDurability - 2; },
         true},
        {"item", "Item", false, [](ember::GameObject*) {},
         [](ember::GameObject* g) { return g->activeSelf(); }, false},
    };
    for (const Row& r : rows) {
        ember::GameObject* g = Target(r.tag);
        r.prepare(g);
        hero->Wingged = r.flying;
        // The rows share one hero, so a jump won in an earlier row must be wiped before this
        // contact is judged.
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        sword->OnTriggerEnter2D(*g->GetComponent<ember::Collider2D>());
        EXPECT_TRUE(r.hit(g)) << r.name;
        EXPECT_EQ(hero->jumpAvaliable, r.jumpsBack) << r.name;
        // The next row builds its target before setting its own flag, so flight must not carry
        // over into that step.
        hero->Wingged = false;
    }
}

// The parry itself doesn't depend on overlap: all three rows expect invincibility and a jump. Only
// the spark does, and depth counts, since the second row has the first row's x and y but sits 3
// away in z and gets none.
TEST_F(Sword, BossAttackParryGivesOneSecondAndASparkWhereTheyOverlap) {
    struct Row {
        ember::Vec3 at;  // of the boss attack, relative to the hero
        bool spark;
    } rows[] = {{{-1.5f, 0.1f, 0}, true}, {{-1.5f, 0.1f, 3}, false}, {{-9, 0, 0}, false}};
    for (const Row& r : rows) {
        // A run starts with the hero invincible, so without this the first row would pass its
        // check even if the parry did nothing.
        hero->isInvincible = false;
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        // The hit area is off between swings, and this test never swings, so it is switched on by
        // hand for the overlap.
        hero->gameObject()->transform()->Find("SwordHitbox")->gameObject()->SetActive(true);
        ember::GameObject* g = Target("BossAttack");
        g->transform()->SetPosition(hero->transform()->position() + r.at);
        // As after the physics step that reported the contact.
        scene.GetSystem<ember::PhysicsWorld>()->SyncTransforms();
        // Compared again after the hit: the spark's bursts must not stay behind in the manager's
        // list of enabled objects.
        const size_t handed = gm->enabledObjects.size();
        auto burstsShown = [&] {
            int n = 0;
            for (ember::GameObject* o : scene.objects())
                n += o->activeInHierarchy() && o->GetComponent<Particles>() != nullptr;
            return n;
        };
        const int bursts = burstsShown();
        sword->OnTriggerEnter2D(*g->GetComponent<ember::Collider2D>());
        EXPECT_TRUE(hero->isInvincible);
        EXPECT_FALSE(hero->animator->GetBool("isInvincible") && !hero->isInvincible);
        EXPECT_TRUE(hero->jumpAvaliable);
        // Two bursts shown for a spark (parked ones taken back), none without.
        EXPECT_EQ(burstsShown() - bursts >= 2, r.spark) << r.at.x << " " << r.at.z;
        EXPECT_EQ(gm->enabledObjects.size(), handed);
        // Brackets the one-second window: 0.9 s rounds to 109 frames, and 0.2 s adds 24, making
        // 133 frames or about 1.1 s.
        Seconds(0.9f);
        EXPECT_TRUE(hero->isInvincible);
        Seconds(0.2f);
        EXPECT_FALSE(hero->isInvincible);
        scene.DestroyImmediate(g);
    }
}

// Levels outside 1 to 3 give all zeros. Exact comparison works because every figure is a multiple
// of a quarter, which a float holds exactly.
TEST(Daggers, StatsByAttackLevel) {
    struct Row {
        int power;
        float size, speed, time;
    } rows[] = {
        {1, 3.0f, 3.25f, 1.5f}, {2, 3.5f, 4.0f, 1.75f}, {3, 4.0f, 4.5f, 2.0f}, {0, 0, 0, 0}, {4, 0, 0, 0}};
    for (const Row& r : rows) {
        const DaggerStats d = Player::DaggerStatsFor(r.power);
        EXPECT_EQ(d.size, r.size) << r.power;
        EXPECT_EQ(d.speed, r.speed) << r.power;
        EXPECT_EQ(d.time, r.time) << r.power;
    }
}

// Levels 0 and 1 both give 3 daggers; from there the count is level + 2, up to 12 at level 10.
// Outside 0 to 10 the answer is -1.
TEST(Daggers, CountBySpecialLevel) {
    const int counts[] = {3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(Player::DaggerCountFor(level), counts[level]) << level;
    EXPECT_EQ(Player::DaggerCountFor(-1), -1);
    EXPECT_EQ(Player::DaggerCountFor(11), -1);
}

// Neighbouring daggers are 30 degrees apart, around 180 for direction 1 and 0 for -1. With 4
// daggers the first is 1.5 steps off centre, 45 degrees, and none flies dead centre.
TEST(Daggers, FanIsCentredOnTheFacing) {
    struct Row {
        int count, direction;
        std::vector<float> angles;
    } rows[] = {
        {3, -1, {30, 0, -30}},
        {3, 1, {210, 180, 150}},
        {4, -1, {45, 15, -15, -45}},
        {1, 1, {180}},
    };
    for (const Row& r : rows)
        for (int i = 0; i < r.count; ++i)
            EXPECT_FLOAT_EQ(Player::DaggerAngle(i, r.count, r.direction), r.angles[size_t(i)])
                << r.count << " " << i;
}

TEST_F(Sword, SpecialAttackFiresTheFanFromThePools) {
    gm->powerData = 2;
    gm->specialData = 0;
    hero->WalkingRight();  // face right
    hero->specialAttackCount = 1;
    hero->SpecialAttack();
    std::vector<Bullet*> shots;
    for (ember::GameObject* g : gm->enabledObjects)
        if (Bullet* b = g->GetComponent<Bullet>(); b && g->activeSelf()) shots.push_back(b);
    ASSERT_EQ(shots.size(), 3u);
    const float expected[] = {210, 180, 150};
    // Shots are matched to angles by index, so this also fixes the order in which they enter the
    // manager's list.
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_FLOAT_EQ(shots[i]->Size, 3.5f);
        EXPECT_FLOAT_EQ(shots[i]->Speed, 4.0f);
        EXPECT_FLOAT_EQ(shots[i]->remaingTime, 1.75f);
        EXPECT_TRUE(shots[i]->penerateWall);
        EXPECT_EQ(shots[i]->Shooter.Get(), hero->gameObject());
        // Compares through DeltaAngle because the same heading can be reported as 210 or -150.
        EXPECT_NEAR(ember::mathf::DeltaAngle(shots[i]->transform()->rotation(), expected[i]), 0, 1e-3f);
        EXPECT_TRUE(shots[i]->gameObject()->CompareTag("PlayerSpecial"));
    }
}

TEST_F(Sword, SpecialOutsideTheLevelTableFiresNothingButStillSwings) {
    gm->specialData = 12;
    hero->specialAttackCount = 1;
    hero->SpecialAttack();
    int shots = 0;
    for (ember::GameObject* g : gm->enabledObjects)
        if (g->GetComponent<Bullet>() && g->activeSelf()) ++shots;
    // The special still spends its charge and starts the swing, though no dagger leaves.
    EXPECT_EQ(shots, 0);
    EXPECT_TRUE(hero->isAttacking);
    EXPECT_EQ(hero->specialAttackCount, 0);
}

TEST_F(Sword, SpecialMovesTheEndOfARunningWindow) {
    // Run start: invincible until 2.5 s. A special at 1 s moves the end to 3 s.
    Seconds(1.0f);
    hero->specialAttackCount = 1;
    hero->SpecialAttack();
    // Now about 2.8 s into the run, past the old end at 2.5 s, so only the moved end can keep him
    // invincible. The next 0.3 s passes 3 s.
    Seconds(1.8f);
    EXPECT_TRUE(hero->isInvincible);
    Seconds(0.3f);
    EXPECT_FALSE(hero->isInvincible);
    // Without a running window it opens none.
    hero->specialAttackCount = 1;
    hero->SpecialAttack();
    EXPECT_FALSE(hero->isInvincible);
}

// Goes the whole way from key press through animation and physics to the broken block, where the
// dispatch test calls the handler directly.
TEST_F(Sword, ASwingBreaksTheGlassBlockInFrontThroughTheAnimation) {
    // Real pooled blocks: glass in front of him, iron behind him out of reach.
    Block* glass = gm->SpawnBlock({-1.5f, 10}, 0, 1);
    ASSERT_NE(glass, nullptr);
    glass->SetBlock(2);
    Block* iron = gm->SpawnBlock({4, 10}, 0, 1);
    iron->SetBlock(0);
    ember::GameObject* hitbox = hero->gameObject()->transform()->Find("SwordHitbox")->gameObject();
    Seconds(0.6f);
    ASSERT_FALSE(hitbox->activeSelf()) << "the hit area is off between swings";
    hero->jumpAvaliable = hero->secondJumpAvaliable = false;
    Key("J", true);
    Frame();
    // Only queued here; the release reaches the input with the first of the three frames below.
    Key("J", false);
    EXPECT_TRUE(hero->isAttacking);
    Frames(3);
    EXPECT_TRUE(hitbox->activeSelf()) << "the swing switches it on";
    EXPECT_FALSE(glass->gameObject()->activeSelf()) << "broken by the sword";
    EXPECT_TRUE(hero->jumpAvaliable);
    EXPECT_TRUE(iron->gameObject()->activeSelf());
    // Together with the frames above, this is 40 frames after the press, about 0.33 s, by which
    // time the swing must have ended.
    Seconds(0.3f);
    EXPECT_FALSE(hitbox->activeSelf()) << "and off again when it ends";
    EXPECT_FALSE(hero->isAttacking) << "the swing called EndAttack";
}
