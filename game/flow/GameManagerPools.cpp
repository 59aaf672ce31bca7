// The object pools of GameManager: spawning, returning and clearing a run.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameManager.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/MovingBlock.h"
#include "game/world/Particles.h"
#include "game/world/RegenBlock.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep {

namespace {
// Where the pools are filled, far out of any stage.
constexpr ember::Vec2 kPoolParking{0, -10000};

// Initial pool sizes: enough for a normal stage without creating objects in play.
constexpr int kBlocks = 250;
constexpr int kSpikes = 50;
constexpr int kGears = 50;
constexpr int kBoxes = 50;
constexpr int kRocks = 2;
constexpr int kEnemyRounds = 15;
constexpr int kItems = 100;
constexpr int kBullets = 300;

template <class T>
void Place(T* c, ember::Vec2 point) {
    c->transform()->SetPosition(ember::Vec3{point.x, point.y, 0});
}

template <class T>
void PlaceTurned(T* c, ember::Vec2 point, float degrees, float size) {
    ember::Transform* t = c->transform();
    t->SetPosition(ember::Vec3{point.x, point.y, 0});
    t->SetRotation(degrees);
    const ember::Vec3 s = t->localScale();
    t->SetLocalScale(ember::Vec3{size, size, s.z});
}
}  // namespace

// Makes one more object of a kind and parks it, inactive, at the tail of its pool.
template <class T>
static T* CreateInto(GameManager& gm, ObjectPool<T>& pool, const ember::Template& tpl, bool colorOnCreate,
                     const char* kind) {
    if (!tpl) {
        ember::Log::WarningOnce(std::string("GameManager.template.") + kind,
                                std::string("GameManager: no template for ") + kind);
        return nullptr;
    }
    ember::GameObject* obj = gm.scene().Instantiate(tpl, ember::Vec3{kPoolParking, 0}, 0);
    T* c = obj ? obj->GetComponentInChildren<T>(true) : nullptr;
    if (!c) {
        ember::Log::WarningOnce(
            std::string("GameManager.component.") + kind,
            std::string("GameManager: the template for ") + kind + " lacks its component");
        if (obj) gm.scene().Destroy(obj);
        return nullptr;
    }
    if constexpr (requires { c->SetColor(); })
        if (colorOnCreate) c->SetColor();
    // The new object is awake and active; parking it runs its pool return.
    if (c->gameObject()->activeSelf()) c->gameObject()->SetActive(false);
    if (!pool.Contains(c)) pool.Enqueue(c);
    return c;
}

template <class T>
T* GameManager::SpawnPooled(ObjectPool<T>& pool, const ember::Template& tpl, bool colorOnCreate,
                            const char* kind) {
    if (pool.Empty() && !CreateInto(*this, pool, tpl, colorOnCreate, kind)) return nullptr;
    return pool.Dequeue();
}

template <class T>
T* GameManager::SpawnElite(ObjectPool<T>& pool, const ember::Template& tpl, bool& spawned, const char* kind) {
    if (pool.Empty() && !spawned) {
        if (!CreateInto(*this, pool, tpl, true, kind)) return nullptr;
        spawned = true;
    }
    T* c = pool.Dequeue();
    if (!c)
        ember::Log::WarningOnce(std::string("GameManager.elite.") + kind,
                                std::string("GameManager: the single ") + kind + " is already in play");
    return c;
}

void GameManager::HandOut(ember::Component* c) {
    c->gameObject()->SetActive(true);
    enabledObjects.push_back(c->gameObject());
}

Block* GameManager::SpawnBlock(ember::Vec2 point, float spawndegree, float size) {
    Block* b = SpawnPooled(BlockPool, BlockTemplate, false, "Block");
    if (!b) return nullptr;
    PlaceTurned(b, point, spawndegree, size);
    HandOut(b);
    return b;
}

Spike* GameManager::SpawnSpike(ember::Vec2 point, float spawndegree, float size) {
    Spike* s = SpawnPooled(SpikePool, SpikeTemplate, true, "Spike");
    if (!s) return nullptr;
    PlaceTurned(s, point, spawndegree, size);
    HandOut(s);
    return s;
}

Gear* GameManager::SpawnGear(ember::Vec2 point, float spawndegree, float size) {
    Gear* g = SpawnPooled(GearPool, GearTemplate, false, "Gear");
    if (!g) return nullptr;
    PlaceTurned(g, point, spawndegree, size);
    HandOut(g);
    return g;
}

#define EMBERSTEP_SIMPLE_SPAWN(Name, Type, PoolField, TemplateField, Colored) \
    Type* GameManager::Name(ember::Vec2 point) {                              \
        Type* c = SpawnPooled(PoolField, TemplateField, Colored, #Type);      \
        if (!c) return nullptr;                                               \
        Place(c, point);                                                      \
        HandOut(c);                                                           \
        return c;                                                             \
    }

EMBERSTEP_SIMPLE_SPAWN(SpawnBox, Box, BoxPool, BoxTemplate, true)
EMBERSTEP_SIMPLE_SPAWN(SpawnRock, Rock, RockPool, RockTemplate, true)
// Decision: every drop item is listed in enabledObjects, plain gems too, so that
// clearing a run takes every item of it off the stage.
EMBERSTEP_SIMPLE_SPAWN(SpawnItem, DropItems, ItemPool, itemTemplate, true)
EMBERSTEP_SIMPLE_SPAWN(SpawnSpirit, SpiritEnemy, SpiritPool, SpiritTemplate, true)
EMBERSTEP_SIMPLE_SPAWN(SpawnSpark, SparkEnemy, SparkPool, SparkTemplate, true)
EMBERSTEP_SIMPLE_SPAWN(SpawnAlien, AlienEnemy, AlienPool, AlienTemplate, true)
EMBERSTEP_SIMPLE_SPAWN(SpawnBullet, Bullet, BulletPool, BulletTemplate, false)
#undef EMBERSTEP_SIMPLE_SPAWN

#define EMBERSTEP_ELITE_SPAWN(Name, Type, PoolField, TemplateField, Flag) \
    Type* GameManager::Name(ember::Vec2 point) {                          \
        Type* c = SpawnElite(PoolField, TemplateField, Flag, #Type);      \
        if (!c) return nullptr;                                           \
        Place(c, point);                                                  \
        HandOut(c);                                                       \
        return c;                                                         \
    }

EMBERSTEP_ELITE_SPAWN(SpawnChaser, ChaserEnemy, ChaserPool, ChaserTemplate, ChaserSpawned)
EMBERSTEP_ELITE_SPAWN(SpawnSpiral, SpiralEnemy, SpiralPool, SpiralTemplate, SpiralSpawned)
EMBERSTEP_ELITE_SPAWN(SpawnCloud, CloudEnemy, CloudPool, CloudTemplate, CloudSpawned)
#undef EMBERSTEP_ELITE_SPAWN

Particles* GameManager::SpawnEffect(ember::Vec3 point) {
    if (!EffectTemplate) {
        ember::Log::WarningOnce("GameManager.template.Effect", "GameManager: no template for effects");
        return nullptr;
    }
    ember::GameObject* obj = scene().Instantiate(EffectTemplate, point, 0);
    return obj ? obj->GetComponentInChildren<Particles>(true) : nullptr;
}

void GameManager::DisableEnabledObjects() {
    // An entry listed twice is already inactive the second time and is skipped, so
    // it returns to its pool once. A hook that hands out more objects appends them,
    // and they are cleared in the same walk.
    for (size_t i = 0; i < enabledObjects.size(); ++i) {
        ember::GameObject* g = enabledObjects[i];
        if (g && !g->destroyed() && g->activeSelf()) g->SetActive(false);
    }
    enabledObjects.clear();
}

void GameManager::SetPool() {
    BlockPool.Clear();
    SpikePool.Clear();
    RockPool.Clear();
    BoxPool.Clear();
    GearPool.Clear();
    ItemPool.Clear();
    SpiritPool.Clear();
    SparkPool.Clear();
    AlienPool.Clear();
    ChaserPool.Clear();
    SpiralPool.Clear();
    CloudPool.Clear();
    BulletPool.Clear();
    enabledObjects.clear();

    BlockPool.Reserve(kBlocks * 2);
    SpikePool.Reserve(kSpikes * 2);
    GearPool.Reserve(kGears * 2);
    BoxPool.Reserve(kBoxes * 2);
    RockPool.Reserve(kRocks * 2);
    SpiritPool.Reserve(kEnemyRounds * 2);
    SparkPool.Reserve(kEnemyRounds * 2);
    AlienPool.Reserve(kEnemyRounds * 2);
    ItemPool.Reserve(kItems * 2);
    BulletPool.Reserve(kBullets * 2);
    // Room for every object the pools start with plus a stage's worth more, so a
    // run never grows the list.
    enabledObjects.reserve(4096);

    // Every object is switched on and straight off again: the physics world only
    // has to hear about what is still on at the end of the batch (nothing).
    auto* physics = scene().GetSystem<ember::PhysicsWorld>();
    if (physics) physics->BeginBatch();
    for (int i = 0; i < kBlocks; ++i) SpawnBlock(kPoolParking, 0, 0);
    for (int i = 0; i < kSpikes; ++i) SpawnSpike(kPoolParking, 0, 0);
    for (int i = 0; i < kGears; ++i) SpawnGear(kPoolParking, 0, 0);
    for (int i = 0; i < kBoxes; ++i) SpawnBox(kPoolParking);
    for (int i = 0; i < kRocks; ++i) SpawnRock(kPoolParking);
    for (int i = 0; i < kEnemyRounds; ++i) {
        SpawnSpirit(kPoolParking);
        SpawnSpark(kPoolParking);
        SpawnAlien(kPoolParking);
    }
    for (int i = 0; i < kItems; ++i) SpawnItem(kPoolParking);
    for (int i = 0; i < kBullets; ++i) SpawnBullet(kPoolParking);
    SpawnChaser(kPoolParking);
    SpawnSpiral(kPoolParking);
    SpawnCloud(kPoolParking);

    DisableEnabledObjects();
    if (physics) physics->EndBatch();
}

const char* GameManager::PooledKind(const ember::GameObject& object) const {
    // Each pool holds one component type, so the component tells the pool.
    if (object.GetComponent<Block>()) return "Block";
    if (object.GetComponent<Spike>()) return "Spike";
    if (object.GetComponent<Rock>()) return "Rock";
    if (object.GetComponent<Box>()) return "Box";
    if (object.GetComponent<Gear>()) return "Gear";
    if (object.GetComponent<DropItems>()) return "Item";
    if (object.GetComponent<SpiritEnemy>()) return "Spirit";
    if (object.GetComponent<SparkEnemy>()) return "Spark";
    if (object.GetComponent<AlienEnemy>()) return "Alien";
    if (object.GetComponent<ChaserEnemy>()) return "Chaser";
    if (object.GetComponent<SpiralEnemy>()) return "Spiral";
    if (object.GetComponent<CloudEnemy>()) return "Cloud";
    if (object.GetComponent<Bullet>()) return "Bullet";
    return nullptr;
}

GameManager::BlockCounts GameManager::CountBlocks() const {
    BlockCounts n;
    for (ember::GameObject* g : scene().objects()) {
        if (!g->activeInHierarchy() || g->destroyed()) continue;
        if (Block* b = g->GetComponent<Block>()) {
            if (b->isDestructible)
                ++n.glass;
            else
                ++n.iron;
        }
        if (g->GetComponent<RegenBlock>()) ++n.regen;
        if (g->GetComponent<MovingBlock>()) ++n.moving;
    }
    return n;
}

}  // namespace emberstep
