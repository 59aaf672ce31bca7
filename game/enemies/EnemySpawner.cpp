/*
 * Works in two steps: SetSpawn shows the picture and starts a timer, and Spawn later replaces the
 * portal's previous enemy with a new one at the same place. The chosen type is held in enemyType
 * between the two.
 */
#include "game/enemies/EnemySpawner.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/flow/GameManager.h"

namespace emberstep {

const char* EnemyTypeName(EnemyType t) {
    return t == EnemyType::Alien ? "Alien" : "Spark";
}

EnemySpawner::EnemySpawner() {
    Bind("Spawn", &EnemySpawner::Spawn);
}

BaseEnemy* EnemySpawner::LiveEnemy() const {
    ember::GameObject* g = Enemy.Get();
    if (!g || !g->activeInHierarchy()) return nullptr;
    return g->GetComponent<BaseEnemy>();
}

void EnemySpawner::SetSpawn(EnemyType enemytype) {
    enemyType = enemytype;
    if (Spawner) {
        Spawner->sprite = enemytype == EnemyType::Alien ? Alien : Spark;
        if (GameManager* gm = GameManager::instance) Spawner->color = gm->EnemyColor.min;
        Spawner->sortingOrder = kFrontOrder;
    }
    Invoke("Spawn", kAnnounceTime);
}

void EnemySpawner::Spawn() {
    if (BaseEnemy* old = LiveEnemy()) old->Disappear();
    // Emptied before spawning, so if no enemy can be supplied the portal does not keep pointing at
    // the old one.
    Enemy.Reset();
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const ember::Vec2 at = transform()->position().xy();
    BaseEnemy* e = nullptr;
    if (enemyType == EnemyType::Alien)
        e = gm->SpawnAlien(at);
    else
        e = gm->SpawnSpark(at);
    if (Spawner) {
        // The picture is cleared even when the spawn gave nothing, so the announcement ends either
        // way.
        Spawner->sprite = nullptr;
        Spawner->sortingOrder = kBehindOrder;
        Spawner->color = gm->White.max;
    }
    if (!e) return;
    Enemy = ember::ObjectHandle(e->gameObject());
    e->SetEnemy(kSummonLevel);
}

}  // namespace emberstep
