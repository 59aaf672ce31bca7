#pragma once
// The hero, Didored: every number that describes him during a run, his walking,
// jumping and head bounces, the probes that find walls, ceilings and floors, his
// sword swings and dagger fans, and the invincibility windows around his hits.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace ember {
class Animator;
class CircleCollider2D;
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
class TrailRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class PlayerHeartTrigger;

// Size, speed and lifetime of the special daggers at one attack level.
struct DaggerStats {
    float size = 0;
    float speed = 0;
    float time = 0;
};

class Player : public ember::Component {
public:
    // ---- feel constants ----
    static constexpr float defaultWalkingSpeed = 7.5f;  // world units per second
    static constexpr float defaultJumpImpulse = 9.5f;   // vertical velocity of a jump
    static constexpr float kAttackCooldown = 0.5f;      // seconds between accepted swings
    static constexpr float kSwordRadius = 1.75f;        // sword hit area outside flight
    static constexpr float kFlyingSwordRadius = 5.0f;
    static constexpr float kSwordTrailWidth = 2.0f;
    static constexpr float kFlyingSwordTrailWidth = 5.0f;
    static constexpr float kSecondJumpPitch = 0.65f;
    static constexpr float kGemBonusDecay = 0.5f;       // per second
    static constexpr float kStartInvincibility = 2.5f;  // run start, revival, end of flight
    static constexpr float kHitInvincibility = 3.0f;
    static constexpr float kSpecialInvincibilityEnd = 2.0f;
    static constexpr float kHaltTime = 0.5f;
    static constexpr float kFlightDrain = 10.0f;   // gauge per second: 100 lasts 10 s
    static constexpr float kDaggerSpread = 30.0f;  // degrees between daggers
    static constexpr float kBlinkRate = 8.0f;      // half blinks per second while invincible
    // The gem combo: each gem taken raises the multiplier by 1.5 x its amount x the
    // frame time, inside these bounds; a gem scores 10 x the multiplier.
    static constexpr float kGemBonusMin = 1.0f;
    static constexpr float kGemBonusMax = 4.0f;
    static constexpr float kGemBonusGain = 1.5f;
    static constexpr float kGemScore = 10.0f;
    static constexpr float kFullGauge = 100.0f;
    static constexpr int kGaugeRefillLevel = 2;       // flight upgrade from which gems refill the gauge
    static constexpr int kMaxSpecialAttackCount = 9;  // charges a hero can carry
    // The three probes, relative to the hero's position (side x is times Direction).
    static constexpr ember::Vec2 kSideProbeOffset{0.3f, -0.15f};
    static constexpr ember::Vec2 kSideProbeSize{0.25f, 0.25f};
    static constexpr ember::Vec2 kUpProbeOffset{0, 0.35f};
    static constexpr ember::Vec2 kUpProbeSize{0.25f, 0.5f};
    static constexpr ember::Vec2 kDownProbeOffset{0, -0.6f};
    static constexpr ember::Vec2 kDownProbeSize{0.25f, 0.5f};
    // His body. At the world's own gravity a jump of 9.5 rises 4.5 units and two
    // rise 9: the opening stages' plain rows, 2.8 to 3.8 apart, take one jump, a
    // row on a taller cluster takes the second, and the wider rows of later stages
    // ask for it more. Heavier gravity would make him snappier, but since the
    // jump's speed is fixed it would send every other row of chapter 1 to the
    // double jump.
    static constexpr float kGravityScale = 1.0f;
    static constexpr float kMass = 1.0f;  // what rocks and boxes push against
    // No drag: walking sets his speed outright, and drag would only cut the jump short.
    static constexpr float kDrag = 0.0f;

    // ---- physics and presentation (wired by the template, only read here) ----
    ember::Rigidbody2D* rb = nullptr;
    ember::Animator* animator = nullptr;
    ember::TrailRenderer* swordTrail = nullptr;
    ember::TrailRenderer* wingTrail = nullptr;
    std::vector<ember::SpriteRenderer*> coloredSprites;
    std::vector<ember::SpriteRenderer*> coloredUI;
    const ember::Sprite* playerIcon = nullptr;
    const ember::Sprite* daggerIcon = nullptr;
    const ember::Sprite* circleIcon = nullptr;
    std::vector<ember::GameObject*> Wings;
    std::vector<ember::SpriteRenderer*> wingImages;
    ember::SpriteRenderer* wingLight = nullptr;
    ember::GameObject* Jump1UI = nullptr;
    ember::GameObject* Jump2UI = nullptr;
    ember::CircleCollider2D* attackCollder = nullptr;
    PlayerHeartTrigger* heart = nullptr;  // where every harm reaches him
    uint32_t Blocks = 0;                  // layers of every solid stage piece
    ember::Template GameOverAnimation;
    ember::Template GameEndBeam;
    ember::SpriteRenderer* Sword = nullptr;
    ember::SpriteRenderer* Shield = nullptr;
    ember::SpriteRenderer* Hat = nullptr;
    ember::SpriteRenderer* Helm = nullptr;
    ember::GameObject* Face = nullptr;
    const ember::Sprite* breadSword = nullptr;
    const ember::Sprite* sawSword = nullptr;
    const ember::Sprite* wingSword = nullptr;
    const ember::Sprite* basicShield = nullptr;
    const ember::Sprite* magicShield = nullptr;
    const ember::Sprite* basicHat = nullptr;
    const ember::Sprite* helmHat = nullptr;

    // ---- colour ----
    ember::ColorGradient playerColor;

    // ---- movement and run state ----
    float walkingSpeed = defaultWalkingSpeed;
    float jumpImpulse = defaultJumpImpulse;
    float attackTime = -kAttackCooldown;
    float attackCooldown = kAttackCooldown;
    int Direction = -1;
    int maxHealth = 0;
    int Health = 0;
    int Power = 0;
    int specialAttackCount = 0;
    bool jumpAvaliable = true;
    bool secondJumpAvaliable = true;
    bool Wingged = false;
    bool isAttacking = false;
    bool isSideBlocked = false;
    bool isUpBlocked = false;
    bool isDownBlocked = false;
    bool isInvincible = false;
    bool isHalted = false;
    float gemBonus = 0;
    float flyingGauage = 0;
    // Assists, set from the options at a run's start: jumps in the air beyond the
    // second one, and flight that lasts while its button is held.
    int extraJumps = 0;
    int extraJumpsLeft = 0;
    bool holdToFly = false;

    // Kept by the flight routine.
    float lightSize = 0;
    float DrainSpeed = 1;

    Player();

    // ---- engine hooks ----
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // ---- set-up ----
    void SetPlayer();
    void SetColor();

    // ---- movement ----
    void WalkingLeft();
    void WalkingRight();
    void StopWalking();
    void Jump();
    void AutoJump();
    void Grounded();
    void RecoverJump();
    void JumpUIUpdate();

    // ---- attacks ----
    void Attack();
    void EndAttack();
    void SpecialAttack();
    void FireSpecialBullets(int bulletCount, float size, float speed, float time);
    // The dagger tables: stats by attack level (zeros outside 1..3) and count by
    // special level (-1, no fan at all, outside 0..10).
    static DaggerStats DaggerStatsFor(int powerData);
    static int DaggerCountFor(int specialData);
    // Heading in degrees of dagger i of a fan of n, for a hero facing `direction`.
    static float DaggerAngle(int i, int n, int direction);

    // ---- flight ----
    void Fly();
    ember::Routine FlyTime();
    void EndWingTime();
    // Flight held, its button let go: the hero lands at once, without the landing's
    // invincibility, and keeps the rest of the gauge for his next take-off.
    void Land();

    // ---- pickups ----
    void GetGem(int gemAmount);
    void HealthRecover();
    void SpecialAttackCharge();

    // ---- damage ----
    void TakeDamage(int Damage, bool ignoreInvincibility);
    void TakeShock(float ShockX, float ShockY);
    void ParryingInvincibleTime(float Time);
    void EndInvincibility();
    void EndHalt();
    void GameOver();

    // The three probes, as the per-frame update runs them (exposed for tests).
    void Probe();
    // The hero's observable state under "player", the camera's under "camera".
    void DumpState(nlohmann::json& out) const;

private:
    void Blink();
    void ClearTrigger(std::string_view name);
    void Turn(int direction);
    void Walk(int direction);
    void SetHorizontalVelocity(float vx);
    void SetVerticalVelocity(float vy);
    void ScheduleEndInvincibility(float delay);
    void SetSwordRadius(float radius);
    bool BoxBlocked(ember::Vec2 center, ember::Vec2 size);
    void ApplyLooks(int powerData, int healthData);
    void Burst(float speed, float size, int count, const ember::Sprite* icon, bool collision, float gravity);

    std::vector<ember::Collider2D*> probeHits_;
    ember::RoutineHandle flight_;
};

}  // namespace emberstep
