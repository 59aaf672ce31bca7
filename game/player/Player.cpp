#include "game/player/Player.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/flow/GameManager.h"
#include "game/world/Bullet.h"
#include "game/world/FollowingCamera.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
void Show(ember::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}
}  // namespace

Player::Player() {
    Bind("EndAttack", &Player::EndAttack);
    Bind("EndInvincibility", &Player::EndInvincibility);
    Bind("EndHalt", &Player::EndHalt);
    probeHits_.reserve(16);
}

void Player::Awake() {
    // The controller creates the hero from its template and keeps this component.
    if (GameManager* gm = GameManager::instance) {
        if (!gm->player) gm->player = this;
        if (!gm->playerObject) gm->playerObject = gameObject();
    }
    // The dumper goes with this hero; it finds the hero through the controller, which
    // names the hero that is in play.
    scene().AddDumper(this, [](nlohmann::json& out) {
        GameManager* gm = GameManager::instance;
        if (gm && gm->player) gm->player->DumpState(out);
    });
}

void Player::DumpState(nlohmann::json& out) const {
    nlohmann::json& h = out["player"];
    h["active"] = gameObject()->activeInHierarchy();
    h["Health"] = Health;
    h["maxHealth"] = maxHealth;
    h["Power"] = Power;
    h["specialAttackCount"] = specialAttackCount;
    h["flyingGauage"] = flyingGauage;
    h["Direction"] = Direction;
    h["Wingged"] = Wingged;
    h["jumpAvaliable"] = jumpAvaliable;
    h["secondJumpAvaliable"] = secondJumpAvaliable;
    h["extraJumpsLeft"] = extraJumpsLeft;
    h["holdToFly"] = holdToFly;
    h["isAttacking"] = isAttacking;
    h["isSideBlocked"] = isSideBlocked;
    h["isUpBlocked"] = isUpBlocked;
    h["isDownBlocked"] = isDownBlocked;
    h["isInvincible"] = isInvincible;
    // Shown invincibility: a parry's window does not blink.
    h["blinking"] = animator && animator->GetBool("isInvincible");
    h["isHalted"] = isHalted;
    h["gemBonus"] = gemBonus;
    h["walkingSpeed"] = walkingSpeed;
    h["jumpImpulse"] = jumpImpulse;
    h["attackCooldown"] = attackCooldown;
    // What a flight shows: the glow's size and whether glow and wings are out.
    const bool glow = wingLight && wingLight->gameObject()->activeSelf();
    const bool wings = !Wings.empty() && Wings.front() && Wings.front()->activeSelf();
    h["flight"] = {{"lightSize", lightSize}, {"glow", glow}, {"wings", wings}};
    const ember::Vec3 p = transform()->position();
    h["position"] = {{"x", p.x}, {"y", p.y}};
    const ember::Vec2 v = rb ? rb->velocity() : ember::Vec2{};
    h["velocity"] = {{"x", v.x}, {"y", v.y}};
    h["scaleX"] = transform()->localScale().x;
    if (animator) h["state"] = std::string(animator->currentStateName());
    if (FollowingCamera* rig = FollowingCamera::instance) {
        nlohmann::json& c = out["camera"];
        c["target"] = rig->Target() ? rig->Target()->name() : std::string();
        c["focus"] = {{"x", rig->Focus.x}, {"y", rig->Focus.y}, {"z", rig->Focus.z}};
        const ember::Vec3 f = rig->camFocus ? rig->camFocus->position() : ember::Vec3{};
        c["camFocus"] = {{"x", f.x}, {"y", f.y}};
        const ember::Vec3 m = rig->mainCam ? rig->mainCam->position() : ember::Vec3{};
        c["position"] = {{"x", m.x}, {"y", m.y}, {"z", m.z}};
    }
}

void Player::OnDisable() {
    // Routines stop with the component; scheduled calls must be dropped here, so
    // a flight, an invincibility end or a halt end never outlive the run.
    CancelInvoke();
    flight_ = {};
}

// ---------------------------------------------------------------- set-up

void Player::SetPlayer() {
    GameManager* gm = GameManager::instance;
    const int healthData = gm ? gm->healthData : 3;
    const int powerData = gm ? gm->powerData : 1;
    const int specialData = gm ? gm->specialData : 0;
    const int flyingData = gm ? gm->flyingData : 0;

    walkingSpeed = defaultWalkingSpeed;
    jumpImpulse = defaultJumpImpulse;

    maxHealth = Health = healthData;
    Power = powerData;
    specialAttackCount = specialData;

    flyingGauage = flyingData >= 1 ? 100.0f : 0.0f;

    SetSwordRadius(kSwordRadius);
    attackCooldown = kAttackCooldown;
    attackTime = float(time().time) - kAttackCooldown;
    if (swordTrail) swordTrail->startWidth = kSwordTrailWidth;

    isHalted = false;

    if (Direction == 1) {
        ember::Vec3 s = transform()->localScale();
        transform()->SetLocalScale({-s.x, s.y, s.z});
    }
    Direction = -1;

    Wingged = false;
    if (wingLight) Show(wingLight->gameObject(), false);
    for (ember::GameObject* w : Wings) Show(w, false);

    isSideBlocked = false;
    jumpAvaliable = true;
    secondJumpAvaliable = true;
    extraJumpsLeft = extraJumps;
    isAttacking = false;

    if (animator) {
        animator->Rebind();
        animator->SetBool("isAttack", false);
        animator->SetBool("isGrounded", false);
        ClearTrigger("isGrounded");
    }

    isInvincible = true;
    if (animator) {
        ClearTrigger("isInvincible");
        animator->SetBool("isInvincible", true);
    }
    ScheduleEndInvincibility(kStartInvincibility);

    ApplyLooks(powerData, healthData);
    JumpUIUpdate();
}

void Player::ClearTrigger(std::string_view name) {
    // The controller may keep the name as a bool; clearing a trigger of that name
    // then has nothing to clear.
    const ember::AnimatorController* c = animator ? animator->controller() : nullptr;
    if (!c) return;
    const int i = c->FindParameter(name);
    if (i >= 0 && c->parameters[size_t(i)].type == ember::AnimParamType::Trigger)
        animator->ResetTrigger(name);
}

void Player::ApplyLooks(int powerData, int healthData) {
    if (Sword) {
        const ember::Sprite* s = nullptr;
        switch (powerData) {
            case 1:
                s = breadSword;
                break;
            case 2:
                s = sawSword;
                break;
            case 3:
                s = wingSword;
                break;
            default:
                break;  // other levels keep the sword the scene gave him
        }
        if (s) Sword->sprite = s;
    }
    struct Look {
        bool face;
        const ember::Sprite* hat;
        bool shield;
        const ember::Sprite* shieldSprite;
    };
    Look look{};
    switch (healthData) {
        case 3:
            look = {true, basicHat, false, nullptr};
            break;
        case 4:
            look = {true, basicHat, true, basicShield};
            break;
        case 5:
            look = {true, helmHat, true, basicShield};
            break;
        case 6:
            look = {false, helmHat, true, basicShield};
            break;
        case 7:
            look = {false, helmHat, true, magicShield};
            break;
        default:
            return;  // outside the upgrade range the scene's look stays
    }
    Show(Face, look.face);
    if (Helm) Show(Helm->gameObject(), !look.face);
    if (Hat && look.hat) Hat->sprite = look.hat;
    if (Shield) {
        Show(Shield->gameObject(), look.shield);
        if (look.shieldSprite) Shield->sprite = look.shieldSprite;
    }
}

void Player::SetColor() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    playerColor = gm->PlayerColor;
    for (ember::SpriteRenderer* s : coloredSprites)
        if (s) s->color = playerColor.min;
    for (ember::SpriteRenderer* s : coloredUI)
        if (s) s->color = playerColor.max;
    if (swordTrail) {
        swordTrail->startColor = playerColor.min;
        swordTrail->endColor = playerColor.max;
    }
    if (wingTrail) wingTrail->startColor = playerColor.min;
}

// ---------------------------------------------------------------- every frame

void Player::Update() {
    if (animator && rb) {
        const ember::Vec2 v = rb->velocity();
        animator->SetFloat("Speed", std::fabs(v.x));
        animator->SetFloat("Impulse", v.y);
    }
    gemBonus -= kGemBonusDecay * time().deltaTime;
    Blink();
    Probe();
    // A hero wedged between blocks can always jump out.
    if (isUpBlocked && isDownBlocked) RecoverJump();
}

void Player::Blink() {
    // The animation's "isInvincible" decides the blinking: a parry makes him
    // invincible without showing it.
    const bool blink = animator && animator->GetBool("isInvincible");
    const float alpha =
        blink ? 0.45f + 0.55f * ember::mathf::PingPong(float(time().time) * kBlinkRate, 1) : 1.0f;
    for (ember::SpriteRenderer* s : coloredSprites)
        if (s) s->color.a = alpha;
}

void Player::Probe() {
    const ember::Vec2 p = transform()->position().xy();
    isSideBlocked =
        BoxBlocked({p.x + kSideProbeOffset.x * float(Direction), p.y + kSideProbeOffset.y}, kSideProbeSize);
    isUpBlocked = BoxBlocked(p + kUpProbeOffset, kUpProbeSize);
    isDownBlocked = BoxBlocked(p + kDownProbeOffset, kDownProbeSize);
}

bool Player::BoxBlocked(ember::Vec2 center, ember::Vec2 size) {
    auto* world = scene().GetSystem<ember::PhysicsWorld>();
    if (!world || Blocks == 0) return false;
    world->OverlapBox(center, size, 0, Blocks, probeHits_);
    // Decision: only solid pieces block. The block layers also carry sensors (a
    // gear's hit area, a spike's reach) that the hero passes through.
    for (ember::Collider2D* c : probeHits_)
        if (!c->isTrigger()) return true;
    return false;
}

// ---------------------------------------------------------------- movement

void Player::WalkingLeft() {
    Walk(-1);
}
void Player::WalkingRight() {
    Walk(1);
}

void Player::Walk(int direction) {
    if (isHalted) return;
    if (Direction != direction) {
        // The turn takes the whole call; the next call walks.
        Turn(direction);
        return;
    }
    SetHorizontalVelocity(isSideBlocked ? 0.0f : walkingSpeed * float(Direction));
}

void Player::Turn(int direction) {
    Direction = direction;
    ember::Vec3 s = transform()->localScale();
    transform()->SetLocalScale({-s.x, s.y, s.z});
}

void Player::StopWalking() {
    if (isHalted) return;
    SetHorizontalVelocity(0);
}

void Player::SetHorizontalVelocity(float vx) {
    if (!rb) return;
    ember::Vec2 v = rb->velocity();
    rb->SetVelocity({vx, v.y});
}

void Player::SetVerticalVelocity(float vy) {
    if (!rb) return;
    ember::Vec2 v = rb->velocity();
    rb->SetVelocity({v.x, vy});
}

void Player::Jump() {
    if (isHalted) {
        JumpUIUpdate();
        return;
    }
    float pitch = 1;
    if (jumpAvaliable) {
        jumpAvaliable = false;
    } else if (secondJumpAvaliable) {
        secondJumpAvaliable = false;
        pitch = kSecondJumpPitch;
    } else if (extraJumpsLeft > 0) {
        --extraJumpsLeft;
        pitch = kSecondJumpPitch;
    } else {
        JumpUIUpdate();
        return;
    }
    SetVerticalVelocity(jumpImpulse);
    if (animator) animator->SetTrigger("Jump");
    if (GameManager* gm = GameManager::instance) gm->PlayJumpSound(pitch);
    JumpUIUpdate();
}

void Player::JumpUIUpdate() {
    if (jumpAvaliable) {
        Show(Jump2UI, true);
        Show(Jump1UI, false);
    } else {
        Show(Jump2UI, false);
        // One mark while any jump is left in the air, the assist's extra one too.
        Show(Jump1UI, secondJumpAvaliable || extraJumpsLeft > 0);
    }
}

void Player::AutoJump() {
    SetVerticalVelocity(jumpImpulse);
    if (animator) animator->SetTrigger("Jump");
    if (!jumpAvaliable) {
        jumpAvaliable = secondJumpAvaliable = true;
        extraJumpsLeft = extraJumps;
    }
    JumpUIUpdate();
}

void Player::Grounded() {
    SetHorizontalVelocity(0);
    RecoverJump();
}

void Player::RecoverJump() {
    if (!jumpAvaliable) {
        jumpAvaliable = secondJumpAvaliable = true;
        extraJumpsLeft = extraJumps;
    }
    JumpUIUpdate();
}

// ---------------------------------------------------------------- attacks

void Player::Attack() {
    if (isAttacking || isHalted) return;
    const float now = float(time().time);
    // Strict: a press exactly one cooldown after the last swing is still too early.
    if (!(now - attackTime > attackCooldown)) return;
    isAttacking = true;
    if (animator) {
        animator->SetBool("isAttack", true);
        animator->SetTrigger("Attack");
    }
    if (GameManager* gm = GameManager::instance) gm->PlayAttackSound(1);
    attackTime = now;
}

void Player::EndAttack() {
    isAttacking = false;
    if (animator) animator->SetBool("isAttack", false);
}

void Player::SpecialAttack() {
    if (specialAttackCount <= 0) return;
    --specialAttackCount;

    attackCooldown = 0;
    Attack();
    if (!Wingged) attackCooldown = kAttackCooldown;

    if (animator) animator->SetTrigger("Attack");
    RecoverJump();

    // Moves the end of a running window; it does not open one.
    CancelInvoke("EndInvincibility");
    Invoke("EndInvincibility", kSpecialInvincibilityEnd);

    GameManager* gm = GameManager::instance;
    if (gm) {
        gm->PlayAttackSound(1.5f);
        gm->PlayBigExplosionSound(0.25f);
        gm->Vibrate(0.1f, 0.5f);
    }

    const int powerData = gm ? gm->powerData : 0;
    const int specialData = gm ? gm->specialData : 0;
    const DaggerStats d = DaggerStatsFor(powerData);
    const int count = DaggerCountFor(specialData);
    if (count >= 0) FireSpecialBullets(count, d.size, d.speed, d.time);

    if (gm) {
        gm->speicialTutorialData = true;
        gm->Save();
        gm->PlayerUIUpdate();
    }
}

DaggerStats Player::DaggerStatsFor(int powerData) {
    switch (powerData) {
        case 1:
            return {3.0f, 3.25f, 1.5f};
        case 2:
            return {3.5f, 4.0f, 1.75f};
        case 3:
            return {4.0f, 4.5f, 2.0f};
        default:
            return {};
    }
}

int Player::DaggerCountFor(int specialData) {
    static constexpr int kCounts[] = {3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    if (specialData < 0 || specialData > 10) return -1;
    return kCounts[specialData];
}

float Player::DaggerAngle(int i, int n, int direction) {
    return 90.0f + 15.0f * float(n - 1) - kDaggerSpread * float(i) + 90.0f * float(direction);
}

void Player::FireSpecialBullets(int bulletCount, float size, float speed, float time) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const ember::Vec2 at = transform()->position().xy();
    for (int i = 0; i < bulletCount; ++i) {
        Bullet* b = gm->SpawnBullet(at);
        if (!b) continue;
        b->SetFire(size, speed, time, true, gameObject(), DaggerAngle(i, bulletCount, Direction), daggerIcon);
    }
}

void Player::SetSwordRadius(float radius) {
    if (attackCollder) attackCollder->SetRadius(radius);
}

// ---------------------------------------------------------------- flight

void Player::Fly() {
    if (Wingged) return;
    // Held flight takes off with whatever the gauge holds; a tap needs it full.
    if (flyingGauage < 100 && !(holdToFly && flyingGauage > 0)) return;
    if (GameManager* gm = GameManager::instance) {
        gm->flyingTutorialData = true;
        gm->Save();
    }
    flight_ = StartRoutine(FlyTime());
}

ember::Routine Player::FlyTime() {
    GameManager* gm = GameManager::instance;
    const int level = gm ? gm->flyingData : 1;

    Wingged = true;
    isInvincible = true;
    SetSwordRadius(kFlyingSwordRadius);
    if (swordTrail) swordTrail->startWidth = kFlyingSwordTrailWidth;

    const float f = 2.0f + 0.5f * float(level - 1);
    jumpImpulse = defaultJumpImpulse * f;
    walkingSpeed = defaultWalkingSpeed * f;

    // A held flight goes on from what the gauge kept; the glow and wings start as
    // far shrunk as that share of a whole flight would have left them.
    const float share = holdToFly ? ember::mathf::Clamp01(flyingGauage / kFullGauge) : 1.0f;
    lightSize = 10 * share;
    if (wingLight) {
        wingLight->transform()->SetLocalScale({lightSize, lightSize, 0});
        Show(wingLight->gameObject(), true);
    }
    if (wingTrail) wingTrail->startWidth = 0.25f * lightSize;
    for (ember::GameObject* w : Wings) Show(w, true);
    for (ember::SpriteRenderer* w : wingImages)
        if (w) w->transform()->SetLocalScale({share, share, share});

    flyingGauage = kFullGauge * share;
    DrainSpeed = 1;

    Burst(10, 3, 20, circleIcon, false, 0);
    if (gm) {
        gm->PlayBreakSound(0.5f);
        gm->BgmPitchChange(1.5f);
        gm->LongVibration(9.5f, 0.15f, true);
    }
    if (FollowingCamera* rig = FollowingCamera::instance) rig->TickleCamera(9.5f, 0.15f);

    for (;;) {
        const float dt = time().deltaTime;
        if (flyingGauage > 0) {
            RecoverJump();
            attackCooldown = kAttackCooldown - 0.15f * float(level - 1);
            Attack();
            lightSize -= dt * DrainSpeed;
            if (wingTrail) wingTrail->startWidth -= 0.25f * dt * DrainSpeed;
            if (wingLight) wingLight->transform()->SetLocalScale({lightSize, lightSize, 0});
            gemBonus = 0;
            flyingGauage -= kFlightDrain * dt * DrainSpeed;
            for (ember::SpriteRenderer* w : wingImages) {
                if (!w) continue;
                const float shrink = 0.1f * dt * DrainSpeed;
                ember::Vec3 s = w->transform()->localScale();
                w->transform()->SetLocalScale({s.x - shrink, s.y - shrink, s.z - shrink});
            }
            if (gm && gm->mainCamera) gm->mainCamera->FocusCamera();
            if (gm) gm->PlayerUIUpdate();
            co_await ember::NextFrame{};
            continue;
        }
        EndWingTime();
        RecoverJump();
        isInvincible = true;
        ScheduleEndInvincibility(kStartInvincibility);
        if (animator) animator->SetBool("isInvincible", true);
        if (gm) gm->PlayerUIUpdate();
        co_return;
    }
}

void Player::Land() {
    if (!Wingged) return;
    StopRoutine(flight_);
    const float kept = flyingGauage;
    EndWingTime();
    flyingGauage = kept;
    if (GameManager* gm = GameManager::instance) gm->PlayerUIUpdate();
}

void Player::EndWingTime() {
    GameManager* gm = GameManager::instance;
    flyingGauage = 0;
    if (FollowingCamera* rig = FollowingCamera::instance) rig->StopCamera();
    if (gm) {
        gm->StopLongVibration();
        gm->BgmPitchChange(1);
        gm->PlayBreakSound(0.25f);
    }
    Burst(10, 2, 10, circleIcon, false, 0);
    SetSwordRadius(kSwordRadius);
    attackCooldown = kAttackCooldown;
    if (swordTrail) swordTrail->startWidth = kSwordTrailWidth;
    walkingSpeed = defaultWalkingSpeed;
    jumpImpulse = defaultJumpImpulse;
    isInvincible = false;
    Wingged = false;
    RecoverJump();
    for (ember::GameObject* w : Wings) Show(w, false);
}

// ---------------------------------------------------------------- damage

void Player::TakeDamage(int Damage, bool ignoreInvincibility) {
    // Two killing contacts can arrive in one step; the first one's defeat is the
    // only one, and a defeated hero takes no more harm until he is set up again.
    if (Health <= 0 || !gameObject()->activeInHierarchy()) return;
    if (Wingged) return;
    if (!ignoreInvincibility && isInvincible) return;
    RecoverJump();
    GameManager* gm = GameManager::instance;
    const bool endless = gm && gm->CurrentGameMode == GameMode::Endless;
    Health -= endless ? Damage * 3 : Damage;
    isInvincible = true;
    if (gm) gm->PlayerUIUpdate();
    if (Health <= 0) {
        GameOver();
        return;
    }
    ScheduleEndInvincibility(kHitInvincibility);
    if (animator) animator->SetBool("isInvincible", true);
    Burst(15, 3, 10, playerIcon, true, 1.5f);
    if (gm) gm->PlayPlayerHitSound(1);
}

void Player::TakeShock(float ShockX, float ShockY) {
    if (Wingged) return;
    isHalted = true;
    Invoke("EndHalt", kHaltTime);
    if (rb) rb->SetVelocity({ShockX, ShockY});
}

void Player::ParryingInvincibleTime(float Time) {
    CancelInvoke("EndInvincibility");
    isInvincible = true;
    Invoke("EndInvincibility", Time);
}

void Player::ScheduleEndInvincibility(float delay) {
    CancelInvoke("EndInvincibility");
    Invoke("EndInvincibility", delay);
}

void Player::EndInvincibility() {
    isInvincible = false;
    if (animator) animator->SetBool("isInvincible", false);
}

void Player::EndHalt() {
    isHalted = false;
}

void Player::GameOver() {
    GameManager* gm = GameManager::instance;
    if (gm) gm->allowInput = false;
    if (Wingged) EndWingTime();
    Burst(10, 3, 20, playerIcon, false, 0);
    const ember::Vec3 at = transform()->position();
    const bool beam =
        gm && (gm->CurrentGameMode == GameMode::Bonus || gm->CurrentGameMode == GameMode::Endless);
    if (beam) {
        if (GameEndBeam) scene().Instantiate(GameEndBeam, at, 0);
        if (gm) gm->PlayBreakSound(1);
    } else {
        if (GameOverAnimation)
            if (ember::GameObject* g = scene().Instantiate(GameOverAnimation, at, 0))
                g->transform()->SetLocalScale(transform()->localScale());
        if (gm) gm->PlayGameOverSound();
    }
    if (gm) gm->GameOver();
    gameObject()->SetActive(false);
}

void Player::Burst(float speed, float size, int count, const ember::Sprite* icon, bool collision,
                   float gravity) {
    world::Effect(transform()->position(), speed, size, playerColor, count, icon, collision, gravity, false);
}

}  // namespace emberstep
