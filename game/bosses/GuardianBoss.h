#pragma once
// The first boss: a heavy axe-bearer that walks after the hero and picks one of
// three attacks at a time, resting less once it is hurt. Its attack and defeat
// animations call back into it at fixed frames; the arena's pieces are reached
// through weak handles, as the arena may go while a call is still due.
#include <cstdint>
#include <vector>

#include "engine/core/ObjectHandle.h"
#include "game/bosses/BossLines.h"
#include "game/enemies/BaseEnemy.h"

namespace ember {
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class TrailRenderer;
}  // namespace ember

namespace emberstep {

class GuardianBoss : public BaseEnemy {
public:
    // Feel constants (seconds, units, units per second).
    static constexpr int32_t kMaxHealth = 11;
    static constexpr float kOpeningStep = 2.5f;  // to Ready, and from Ready to StartFight
    static constexpr float kFirstPattern = 3;    // from StartFight to the first attack
    static constexpr float kWalkPeriod = 0.01f;
    static constexpr float kWalkSpeed = 1.5f;
    static constexpr float kTurnDeadZone = 1;  // the hero this close in x does not turn it
    static constexpr float kFacingScale = 4;   // |x scale|; a positive scale faces left
    static constexpr float kInvincibleTime = 5;
    static constexpr double kBlinkHalf = 0.08;  // seconds dim, then as long lit, while invincible
    static constexpr float kBlinkAlpha = 0.35f;
    static constexpr float kRestHealthy = 2.5f;  // pause between patterns at 8 health or more
    static constexpr float kRestHurt = 0.5f;
    static constexpr int32_t kHurtBelow = 8;
    static constexpr float kItemCheckPeriod = 0.5f;
    static constexpr int kFanRows = 3;
    static constexpr int kFanBullets = 5;  // sizes 5, 4, 3, 2, 1 in each row
    static constexpr float kFanSpeedPerSize = 2.5f;
    static constexpr float kFanTime = 7.5f;
    static constexpr float kAxeSize = 2, kAxeSpeed = 5, kAxeTime = 10;
    static constexpr const char* kLinePrefix = "Story/StoryLemgo";
    static constexpr const char* kFightLine = "Story/Boss1";
    static constexpr size_t kStartLinesRead = 2;
    static constexpr size_t kEndLinesRead = 3;

    enum class Phase { Sleeping, Opening, Fighting, Defeated };

    bool isInvincible = false;
    bool isAttackNow = false;
    float coolTime = 3;
    ember::GameObject* EnergyCircle = nullptr;
    ember::GameObject* Axe = nullptr;
    ember::TrailRenderer* weaponTrail = nullptr;
    ember::TrailRenderer* SoulTrail = nullptr;
    ember::ParticleSystem* weaponParticle = nullptr;
    const ember::Sprite* ProjectileIcon = nullptr;
    const ember::Sprite* AxeIcon = nullptr;
    const ember::Sprite* CircleIcon = nullptr;
    const ember::Sprite* GemIcon = nullptr;
    ember::Rigidbody2D* rigidBody2D = nullptr;
    ember::Collider2D* coll = nullptr;
    // Arena pieces, all weak.
    ember::ObjectHandle PermanentLock;
    std::vector<ember::ObjectHandle> ClearDisable;
    std::vector<ember::ObjectHandle> ClearEnable;
    std::vector<ember::ObjectHandle> ItemPoints;
    ember::ObjectHandle Star;
    ember::ObjectHandle Center;
    ember::ObjectHandle LockText;
    // The reward gems of the defeat: pooled items, so weak as well.
    std::vector<ember::ObjectHandle> Items;
    bool CutScene = true;
    BossLines lines;  // StartDialogues and EndDialogues
    int32_t MaxHealth = kMaxHealth;
    bool FirstPatternUsed = false;

    GuardianBoss();
    void OnEnable() override;
    void Update() override;
    void SetEnemy(float level) override;
    void TakeDamage(int Damage) override;
    void Disappear() override;
    bool OnHit(const Hit& hit) override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;

    void Ready();
    void StartFight();
    void Walking();
    void ChangePattern();
    void EndInvinciblity();
    void CheckingItem();
    // Animation events.
    void StartAttack();
    void EndAttack();
    void Idle();
    void GroundAttackFeedback();
    void BulletAttackFeedback();
    void BulletAttack();
    void BulletSlashAttack();
    void BulletSlashAttackFeedback();
    void Talk1();
    void SpawnItems();
    void Talk2();
    void SetCameraToBlocks();
    void BlocksDisappear();
    void DisappearFinal();

    Phase phase() const { return phase_; }
    static const char* PhaseName(Phase p);

private:
    void Blink(bool on);
    void ShowStartLine(size_t i);
    void ShowEndLine(size_t i);
    bool AnyRewardGemLeft() const;
    Phase phase_ = Phase::Sleeping;
};

}  // namespace emberstep
