#pragma once
// The last boss: it stands on its tower, warps, summons through the arena's
// portals, fires bursts from its staff and, once badly hurt, the arena's lasers.
// Its animation controller runs the whole show: the animations call the methods
// below at fixed frames, and ChangePattern picks the next animation.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ObjectHandle.h"
#include "game/bosses/BossLines.h"
#include "game/enemies/BaseEnemy.h"

namespace ember {
class Collider2D;
class TrailRenderer;
}  // namespace ember

namespace emberstep {

class EnemySpawner;

class MagicianBoss : public BaseEnemy {
public:
    static constexpr int32_t kMaxHealth = 15;
    static constexpr int32_t kHurtAt = 7;  // at this health or less: bullets and lasers
    static constexpr int32_t kLaserEvery = 5;
    static constexpr float kWatchPeriod = 0.01f;
    static constexpr float kTurnDeadZone = 1;
    static constexpr float kFacingScale = 2;  // |x scale|; positive faces left
    static constexpr float kInvincibleTime = 2.5f;
    static constexpr float kBurstSize = 2.5f, kBurstSpeed = 3.5f, kBurstTime = 5;
    static constexpr float kSpiritLevel = 4;
    static constexpr size_t kMinWarpPoints = 2;
    static constexpr size_t kMinPortals = 3;
    static constexpr const char* kLinePrefix = "Story/StoryChalres";
    static constexpr const char* kFightLine = "Story/Boss3";
    static constexpr size_t kStartLinesRead = 3;  // SetDialogue1..3
    static constexpr size_t kEndLinesRead = 4;

    enum class Phase { Sleeping, Appearing, Fighting, Falling, Gone };
    // What ChangePattern chose last.
    enum class Pattern { None, Idle, Warp, SpawnSpirit, SpawnSpark, SpawnAlien, BulletAttack, LazerAttack };

    bool Ready = false;
    bool isInvincible = false;
    ember::Collider2D* coll = nullptr;
    ember::ObjectHandle Star;
    ember::ObjectHandle Staff;
    ember::ObjectHandle CenterPoint;
    ember::ObjectHandle DidoredPoint, MagicianPoint;
    std::vector<ember::ObjectHandle> enemySpawns;           // EnemySpawner objects
    std::vector<ember::ObjectHandle> StartFall, StartMove;  // MovingBlock pieces
    std::vector<ember::ObjectHandle> WarpPoint;
    std::vector<ember::ObjectHandle> StartDisable;
    std::vector<ember::ObjectHandle> Lazers1, Lazers2;  // objects with the laser controller
    const ember::Sprite* WarpIcon = nullptr;
    const ember::Sprite* BulletIcon = nullptr;
    std::array<int32_t, 3> Rand{-1, -1, -1};
    int32_t WarpRand = -1;
    ember::TrailRenderer* SoulTrail = nullptr;
    ember::ObjectHandle Tower, Rod;
    BossLines lines;
    int32_t MaxHealth = kMaxHealth;
    int32_t AttackCount = 0;
    Pattern lastPattern = Pattern::None;
    int32_t laserAttacks = 0;
    int32_t bulletAttacks = 0;

    MagicianBoss();
    void OnEnable() override;
    void Update() override;
    void SetEnemy(float level) override;
    void TakeDamage(int Damage) override;
    void Disappear() override;
    bool OnHit(const Hit& hit) override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;

    void Watching();
    void EndInvinciblity();
    // Animation events.
    void Ready1();
    void Ready2();
    void Ready3();
    void SetDialogue(int Number);
    void StartFight();
    void ChangePattern();
    void WarpRandom();
    void WarpCenter();
    void SpawnSpiritAttack();
    void SpawnSparkAttack();
    void SpawnAlienAttack();
    void BulletAttack1();
    void BulletAttack2();
    void BulletAttack3();
    void LazerAttack1();
    void LazerAttack2();
    void Explosion();
    void BigExplosion1();
    void RodBroke();
    void BigExplosion2();
    void TowerBroke();
    void Talk1();
    void Talk2();
    void Talk3();
    void DisableUI();
    void FinalDisappear();

    Phase phase() const { return phase_; }
    static const char* PhaseName(Phase p);
    static const char* PatternName(Pattern p);
    EnemySpawner* Portal(size_t i) const;

private:
    void WarpEffect();
    void MoveTo(const ember::ObjectHandle& point);
    void FaceHeroTowardsBoss();
    void Burst(int count, float step, float volume);
    void FireLasers(const std::vector<ember::ObjectHandle>& group);
    void BigExplosion(ember::Vec3 at, float volume);
    void Summon(EnemyType kind, int portals);
    void Trigger(const char* name, Pattern p);
    Phase phase_ = Phase::Sleeping;
};

}  // namespace emberstep
