// The object pools of GameManager: spawning, returning and clearing a run.
#include <algorithm>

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
#include "game/flow/PoolTable.h"
#include "game/flow/Pooled.h"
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
// Bursts alive at once on a busy stage stay under this (a climb of 1-8 peaks at 15).
constexpr int kEffectsAtStart = 32;
}  // namespace

// Makes one more object of a kind and parks it, inactive, at the tail of its pool.
ember::Component* GameManager::MakeInto(PoolKind kind) {
    const PoolRow& row = PoolRowOf(kind);
    const ember::Template& tpl = PoolTemplate(kind);
    if (!tpl) {
        ember::Log::WarningOnce(std::string("GameManager.template.") + row.name,
                                std::string("GameManager: no template for ") + row.name);
        return nullptr;
    }
    ember::GameObject* obj = scene().Instantiate(tpl, ember::Vec3{kPoolParking, 0}, 0);
    Pooled* member = obj ? row.find(*obj) : nullptr;
    ember::Component* c = member;
    if (!member) {
        ember::Log::WarningOnce(
            std::string("GameManager.component.") + row.name,
            std::string("GameManager: the template for ") + row.name + " lacks its component");
        if (obj) scene().Destroy(obj);
        return nullptr;
    }
    member->owner_ = this;
    member->kind_ = kind;
    if (row.tint) row.tint(*c);
    // The new object is awake and active; parking it runs its pool return.
    if (c->gameObject()->activeSelf()) c->gameObject()->SetActive(false);
    PoolQueue& pool = Queue(kind);
    if (!pool.Contains(member)) pool.Enqueue(member);
    return c;
}

ember::Component* GameManager::Take(PoolKind kind, ember::Vec2 point, float spawndegree, float size) {
    const PoolRow& row = PoolRowOf(kind);
    PoolQueue& pool = Queue(kind);
    if (pool.Empty()) {
        if (row.single && this->*row.single) {
            ember::Log::WarningOnce(
                std::string("GameManager.elite.") + row.name,
                std::string("GameManager: the single ") + row.name + " is already in play");
            return nullptr;
        }
        if (!MakeInto(kind)) return nullptr;
        if (row.single) this->*row.single = true;
    }
    Pooled* member = pool.Dequeue();
    ember::Component* c = member;
    ember::Transform* t = c->transform();
    t->SetPosition(ember::Vec3{point.x, point.y, 0});
    if (row.turned) {
        t->SetRotation(spawndegree);
        const ember::Vec3 s = t->localScale();
        t->SetLocalScale(ember::Vec3{size, size, s.z});
    }
    c->gameObject()->SetActive(true);
    enabledObjects.push_back(c->gameObject());
    member->listed_ = true;
    return c;
}

void GameManager::TakeBack(Pooled& object, bool intoPool) {
    ember::GameObject* g = object.gameObject();
    // The latest hand-outs go back soonest (shots, gems), so the search runs from the end.
    // A whole-scene clear frees the list with the controller and readers skip inactive
    // objects, so it is left as it is then (searching it for each object would cost
    // the square of a full stage).
    if (object.listed_) {
        object.listed_ = false;
        if (!scene().clearing()) {
            for (size_t i = enabledObjects.size(); i-- > 0;) {
                if (enabledObjects[i] == g) {
                    enabledObjects.erase(enabledObjects.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
        }
    }
    if (intoPool) Queue(object.kind_).Enqueue(&object);
}

Block* GameManager::SpawnBlock(ember::Vec2 point, float spawndegree, float size) {
    return Spawn<Block>(point, spawndegree, size);
}
Spike* GameManager::SpawnSpike(ember::Vec2 point, float spawndegree, float size) {
    return Spawn<Spike>(point, spawndegree, size);
}
Gear* GameManager::SpawnGear(ember::Vec2 point, float spawndegree, float size) {
    return Spawn<Gear>(point, spawndegree, size);
}
Box* GameManager::SpawnBox(ember::Vec2 point) {
    return Spawn<Box>(point);
}
Rock* GameManager::SpawnRock(ember::Vec2 point) {
    return Spawn<Rock>(point);
}
// Decision: every drop item is listed in enabledObjects, plain gems too, so that
// clearing a run takes every item of it off the stage.
DropItems* GameManager::SpawnItem(ember::Vec2 point) {
    return Spawn<DropItems>(point);
}
SpiritEnemy* GameManager::SpawnSpirit(ember::Vec2 point) {
    return Spawn<SpiritEnemy>(point);
}
SparkEnemy* GameManager::SpawnSpark(ember::Vec2 point) {
    return Spawn<SparkEnemy>(point);
}
AlienEnemy* GameManager::SpawnAlien(ember::Vec2 point) {
    return Spawn<AlienEnemy>(point);
}
ChaserEnemy* GameManager::SpawnChaser(ember::Vec2 point) {
    return Spawn<ChaserEnemy>(point);
}
SpiralEnemy* GameManager::SpawnSpiral(ember::Vec2 point) {
    return Spawn<SpiralEnemy>(point);
}
CloudEnemy* GameManager::SpawnCloud(ember::Vec2 point) {
    return Spawn<CloudEnemy>(point);
}
Bullet* GameManager::SpawnBullet(ember::Vec2 point) {
    return Spawn<Bullet>(point);
}

Particles* GameManager::SpawnEffect(ember::Vec3 point) {
    if (!EffectTemplate) {
        ember::Log::WarningOnce("GameManager.template.Effect", "GameManager: no template for effects");
        return nullptr;
    }
    return effectPool.Spawn(scene(), EffectTemplate, point);
}

void GameManager::DisableEnabledObjects() {
    // Each object leaves the list as it goes back to its pool, so the walk runs over
    // a copy. An entry listed twice is already inactive the second time and is
    // skipped, so it returns to its pool once. A hook that hands out more objects
    // lists them anew, and they are cleared by the next round.
    while (!enabledObjects.empty()) {
        clearing_.swap(enabledObjects);
        for (ember::GameObject* g : clearing_)
            if (g && !g->destroyed() && g->activeSelf()) g->SetActive(false);
        clearing_.clear();
    }
}

void GameManager::SetPool() {
    for (PoolQueue& q : poolQueues) q.Clear();
    enabledObjects.clear();
    for (const PoolRow& row : kPoolTable) Queue(row.kind).Reserve(std::size_t(row.startCount) * 2);
    // Room for every object the pools start with plus a stage's worth more, so a
    // run never grows the list.
    enabledObjects.reserve(4096);
    clearing_.reserve(4096);

    // Every object is switched on and straight off again: the physics world only
    // has to hear about what is still on at the end of the batch (nothing).
    auto* physics = scene().GetSystem<ember::PhysicsWorld>();
    if (physics) physics->BeginBatch();
    for (size_t i = 0; i < kPoolTable.size();) {
        // A run of rows filled in rounds takes one of each per round, until each has its count.
        size_t end = i + 1;
        int rounds = kPoolTable[i].startCount;
        if (kPoolTable[i].inRounds)
            for (; end < kPoolTable.size() && kPoolTable[end].inRounds; ++end)
                rounds = std::max(rounds, kPoolTable[end].startCount);
        for (int n = 0; n < rounds; ++n)
            for (size_t k = i; k < end; ++k)
                if (n < kPoolTable[k].startCount) Take(kPoolTable[k].kind, kPoolParking, 0, 0);
        i = end;
    }
    DisableEnabledObjects();
    if (physics) physics->EndBatch();
    if (EffectTemplate)
        effectPool.Prepare(scene(), EffectTemplate, ember::Vec3{kPoolParking, 0}, kEffectsAtStart);
}

const char* GameManager::PooledKind(const ember::GameObject& object) const {
    const Pooled* p = object.GetComponent<Pooled>();
    return p && p->HasPool() ? PoolRowOf(p->poolKind()).name : nullptr;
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
