#pragma once
// The second boss: a dark copy of the hero that runs wall to wall, double-jumps,
// swings a sword and, each time its special gauge runs out, fires a ring of
// swords. Beaten, it grows wings and flies a last untouchable attack until its
// flight gauge is spent; then a falling copy of it (CopyGameOver) takes its place.
#include <cstdint>
#include <vector>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/bosses/BossLines.h"
#include "game/enemies/BaseEnemy.h"

namespace ember {
class CircleCollider2D;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
class TrailRenderer;
}  // namespace ember

namespace emberstep {

class MovingBlock;

class CopyBoss : public BaseEnemy {
public:
    static constexpr int32_t kMaxHealth = 15;
    static constexpr float kOpeningStep = 2.5f;
    static constexpr float kWalkingSpeed = 4.5f;
    static constexpr float kJumpImpulse = 8.5f;
    static constexpr float kFlyingTime = 15;
    static constexpr float kFullFlight = 100;
    static constexpr int32_t kAttackMax = 3;
    static constexpr int32_t kFlightAttackMax = 10;
    static constexpr float kAttackGap = 0.1f;  // an attack this soon after the last is dropped
    static constexpr float kRunPeriod = 0.01f;
    static constexpr float kAttackPeriod = 1.5f;
    static constexpr float kJumpPeriod = 1;
    static constexpr float kBoxCheckPeriod = 1.25f;
    static constexpr float kFlightBoxCheckPeriod = 0.25f;
    static constexpr float kFlightJumpPeriod = 2.5f;
    static constexpr float kFlightBoost = 3;
    static constexpr float kInvincibleTime = 2.5f;
    static constexpr int32_t kGearsBelow = 5;  // health at which the gears start
    static constexpr int kRingBullets = 36;
    static constexpr float kRingStep = 10;
    static constexpr float kRingSize = 3.5f, kRingSpeed = 7.5f, kRingTime = 5, kRingRadius = 0.25f;
    static constexpr float kWallProbe = 0.5f, kWallProbeAhead = 0.75f;
    static constexpr float kFacingScale = 1;  // |x scale|; positive faces right
    static constexpr const char* kLinePrefix = "Story/StoryCopy";
    static constexpr const char* kFightLine = "Story/Boss2";
    static constexpr size_t kStartLinesRead = 2;
    static constexpr size_t kRewardPointsAgain = 3;

    enum class Phase { Sleeping, Opening, Fighting, Flying, Defeated };

    bool isInvincible = false;
    int32_t Direction = -1;
    bool jumpAvaliable = true, secondJumpAvaliable = true;
    ember::TrailRenderer* swordTrail = nullptr;
    ember::TrailRenderer* wingTrail = nullptr;
    const ember::Sprite* playerIcon = nullptr;
    const ember::Sprite* swordIcon = nullptr;
    const ember::Sprite* CircleIcon = nullptr;
    ember::Rigidbody2D* rigidBody2D = nullptr;
    float walkingSpeed = kWalkingSpeed;
    float jumpImpulse = kJumpImpulse;
    double attackTime = 0;
    ember::ObjectHandle PermanentLock;
    std::vector<ember::ObjectHandle> startDisable;
    std::vector<ember::ObjectHandle> ClearDisable;
    ember::ObjectHandle Star, Center, Exit, LockText;
    bool CutScene = true;
    std::vector<ember::SpriteRenderer*> Wings;
    ember::SpriteRenderer* wingLight = nullptr;
    ember::SpriteRenderer* Sword = nullptr;
    ember::Collider2D* bossCollder = nullptr;
    float flyingTime = kFlyingTime;
    float flyingGauage = kFullFlight;
    int32_t attackCount = 0;
    bool goLeft = true;
    uint32_t layers = 0;
    std::vector<ember::ObjectHandle> blackGears;  // MovingBlock pieces
    std::vector<ember::ObjectHandle> ItemPoints;
    bool gearMoving = false;
    ember::Template GameOverAnimation;
    ember::ObjectHandle GameOverActor;  // the one made from it
    BossLines lines;
    ember::GameObject* specialGauge = nullptr;  // the bar; its x scale is the fill
    float gaugeSmoothSpeed = 3;
    float gaugeCurrentFill = 1, gaugeTargetFill = 1;
    bool gaugeEnabled = false;
    int32_t MaxHealth = kMaxHealth;
    int32_t AttackMax = kAttackMax;
    int32_t ringsFired = 0;
    int32_t swingsMade = 0;

    CopyBoss();
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void SetEnemy(float level) override;
    void TakeDamage(int Damage) override;
    void Disappear() override;
    bool OnHit(const Hit& hit) override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;

    void Ready();
    void StartFight();
    void Run();
    void WalkingLeft();
    void WalkingRight();
    void BoxCheck();
    void Jump();
    void Attack();
    void EndAttack();
    void Grounded();
    void RecoverJump();
    void EndInvinciblity();
    void BlocksDisappear();
    void DisappearFinal();

    void ShowSpecialGauge();
    void HideSpecialGauge();
    void UpdateSpecialGaugeTarget();
    void SetSpecialGaugeFill(float targetFill, bool instant);
    void UpdateSpecialGaugeVisual();
    void ApplySpecialGaugeScale(float normalized);

    Phase phase() const { return phase_; }
    static const char* PhaseName(Phase p);

private:
    ember::Routine FlyAttack();
    void Face(int32_t direction);
    void ForEachGear(void (MovingBlock::*op)());
    Phase phase_ = Phase::Sleeping;
    float lightSize_ = 0;
    std::vector<ember::Collider2D*> probeHits_;
};

}  // namespace emberstep
