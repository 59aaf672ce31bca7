#pragma once
// A summoning portal of the Magician's arena: shown with the picture of what is
// coming for a moment, it then lets that enemy out at its own place. It keeps at
// most one of its enemies alive: the next one it lets out removes the last.
#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"
#include "game/enemies/BaseEnemy.h"

namespace ember {
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class EnemySpawner : public ember::Component {
public:
    static constexpr float kAnnounceTime = 1.5f;
    static constexpr int kFrontOrder = 5;
    static constexpr int kBehindOrder = -1;
    static constexpr float kSummonLevel = 4;  // summoned enemies drop nothing

    EnemyType enemyType = EnemyType::Spark;
    // Weak and tied to the use it was taken for: a pooled enemy that died and came
    // back as someone else's is not this portal's to remove.
    ember::ObjectHandle Enemy;
    ember::SpriteRenderer* Spawner = nullptr;
    const ember::Sprite* Spark = nullptr;
    const ember::Sprite* Alien = nullptr;

    EnemySpawner();
    void SetSpawn(EnemyType enemytype);
    void Spawn();
    bool Announcing() const { return IsInvoking("Spawn"); }
    BaseEnemy* LiveEnemy() const;
    bool WantsUpdate() const override { return false; }
};

const char* EnemyTypeName(EnemyType t);

}  // namespace emberstep
