// A generated stage played for a while with the renderer in the scene: enemies
// see the hero and shoot, gears travel, rocks fall, the dead end rises. Whatever
// happens, every pooled object is either in play or parked once in its own pool.
#include <set>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct StagePlay : ::testing::Test {
    ember::Scene scene;
    GameManager* gm = nullptr;

    void SetUp() override {
        ember::Log::SetQuiet(true);
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        scene.AddSystem<ember::Renderer>(scene);
        scene.random.Seed(11);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }

    // Parked objects are inactive and appear once; nothing is parked twice.
    template <class T>
    void CheckPool(const ObjectPool<T>& pool, const char* name) {
        std::set<const T*> seen;
        pool.ForEach([&](T* c) {
            EXPECT_TRUE(seen.insert(c).second) << name << " holds an object twice";
            EXPECT_FALSE(c->gameObject()->activeInHierarchy()) << name << " holds an object in play";
        });
    }
    void CheckPools() {
        CheckPool(gm->BlockPool, "BlockPool");
        CheckPool(gm->SpikePool, "SpikePool");
        CheckPool(gm->RockPool, "RockPool");
        CheckPool(gm->BoxPool, "BoxPool");
        CheckPool(gm->GearPool, "GearPool");
        CheckPool(gm->ItemPool, "ItemPool");
        CheckPool(gm->SpiritPool, "SpiritPool");
        CheckPool(gm->SparkPool, "SparkPool");
        CheckPool(gm->AlienPool, "AlienPool");
        CheckPool(gm->ChaserPool, "ChaserPool");
        CheckPool(gm->SpiralPool, "SpiralPool");
        CheckPool(gm->CloudPool, "CloudPool");
        CheckPool(gm->BulletPool, "BulletPool");
    }
};

TEST_F(StagePlay, ObjectsComeAndGoWithoutEverBeingParkedTwice) {
    StageData d = StoryStage(2, {BlockRule(3, 55, 30, 30, 30, 40, 40),
                                 BlockRule(2, 50, 30, 20, 20, 30, 30),
                                 {ObjectType::Gear, {60, 3}},
                                 {ObjectType::Spirit, {2}},
                                 {ObjectType::Spirit, {4}},
                                 {ObjectType::Spark, {3}},
                                 {ObjectType::Alien, {3}},
                                 {ObjectType::Chaser, {5}},
                                 {ObjectType::Cloud, {5}},
                                 {ObjectType::Spiral, {5}}});
    d.enemyOccur = 100;
    d.eliteOccur = 100;
    d.AuroraSpeed = 20;
    ember::GameObject* g = scene.CreateObject("PlayStage");
    Stages* stage = g->AddComponent<Stages>(d);
    gm->GameSeedSet(*stage);
    gm->GameStart();
    ember::GameObject* hero = gm->playerObject;
    hero->GetComponent<ember::Rigidbody2D>()->SetBodyType(ember::RigidbodyType2D::Kinematic);
    // Teleported onto enemies, his feet would stomp them before they ever shoot.
    hero->transform()->Find("Foot")->gameObject()->SetActive(false);

    std::set<ember::GameObject*> shots, items, elites;
    // The hero climbs in steps, so the second batch is made and the dead end follows.
    for (int leg = 0; leg < 12; ++leg) {
        hero->transform()->SetPosition(ember::Vec3{0, 2.0f + 4.0f * float(leg), 0});
        Frames(121);
        // Now and then the sword lands: on a glass block, a box, an enemy.
        for (ember::GameObject* o : gm->enabledObjects) {
            if (!o->activeInHierarchy()) continue;
            if (Block* b = o->GetComponent<Block>(); b && b->isDestructible) {
                b->OnBecameVisible();
                b->TakeDamage();
                break;
            }
        }
        for (ember::GameObject* o : gm->enabledObjects) {
            if (!o->activeInHierarchy()) continue;
            if (BaseEnemy* e = o->GetComponent<BaseEnemy>()) {
                e->TakeDamage(20);
                break;
            }
        }
        for (ember::GameObject* o : gm->enabledObjects) {
            if (o->GetComponent<Bullet>()) shots.insert(o);
            if (o->GetComponent<DropItems>()) items.insert(o);
            if (o->GetComponent<EliteEnemy>()) elites.insert(o);
        }
        CheckPools();
    }
    // The stage did what stages do: enemies shot, things dropped, an elite came.
    EXPECT_GT(shots.size(), 5u);
    EXPECT_GT(items.size(), 0u);
    EXPECT_GE(elites.size(), 1u);
    gm->DisableEnabledObjects();
    CheckPools();
    EXPECT_GE(gm->BlockPool.Count(), 250);
    EXPECT_GE(gm->BulletPool.Count(), 300);
    EXPECT_GE(gm->ItemPool.Count(), 100);
    EXPECT_EQ(gm->ChaserPool.Count() + gm->SpiralPool.Count() + gm->CloudPool.Count(), 3);
}

}  // namespace
