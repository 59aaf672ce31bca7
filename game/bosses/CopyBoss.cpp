/*
 * Runs a boss fight as phases driven by named, timed calls. SetEnemy resets the state and
 * schedules Ready, which schedules StartFight; that starts the repeating Run, Attack, Jump and
 * BoxCheck, which work on shared direction, jump and swing state. The blow that empties Health
 * hands over to the FlyAttack routine, which attacks until flyingGauage is spent and then calls
 * Disappear. That puts a falling actor in the boss's place, and the actor later calls
 * BlocksDisappear for the reward. OnEnable must come before SetEnemy, because it loads the lines
 * the opening shows.
 */
#include "game/bosses/CopyBoss.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/services/Localization.h"
#include "game/bosses/BossArena.h"
#include "game/bosses/CopyGameOver.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/Bullet.h"
#include "game/world/MovingBlock.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
constexpr ember::Vec3 kArenaView{0, 0, -10};
constexpr ember::Vec3 kFightView{0, 0, -15};
constexpr ember::Vec3 kFlightView{0, 0, -35};
constexpr ember::Vec3 kActorView{0, 0, -15};
constexpr ember::Vec3 kActorCloseView{0, 0, -5};
constexpr ember::Vec3 kHeroView{0, 0, -10};
}  // namespace

// Invoke, InvokeRepeating and CancelInvoke name their methods by these strings, so both sides must
// match. EndAttack is bound under an animation name and is not scheduled here.
CopyBoss::CopyBoss() {
    Bind("Ready", &CopyBoss::Ready);
    Bind("StartFight", &CopyBoss::StartFight);
    Bind("Run", &CopyBoss::Run);
    Bind("Attack", &CopyBoss::Attack);
    Bind("Jump", &CopyBoss::Jump);
    Bind("BoxCheck", &CopyBoss::BoxCheck);
    Bind("EndInvinciblity", &CopyBoss::EndInvinciblity);
    Bind("DisappearFinal", &CopyBoss::DisappearFinal);
    Bind(anim::copy::EndAttack, &CopyBoss::EndAttack);
}

const char* CopyBoss::PhaseName(Phase p) {
    switch (p) {
        case Phase::Sleeping:
            return "sleeping";
        case Phase::Opening:
            return "opening";
        case Phase::Fighting:
            return "fighting";
        case Phase::Flying:
            return "flying";
        case Phase::Defeated:
            return "defeated";
    }
    return "sleeping";
}

void CopyBoss::OnEnable() {
    GameManager* gm = GameManager::instance;
    SetColor();
    // Asks for no end lines, as CopyGameOver loads and shows those. Without a controller the
    // normal-mode lines are taken.
    lines = BossLines::Load(kLinePrefix, gm && gm->hardModeSwitched, kStartLinesRead, 0);
}

void CopyBoss::OnDisable() {
    // Switched off by its own defeat: its calls end (the last one, DisappearFinal, is
    // scheduled afterwards by the defeat actor and survives the inactive state).
    CancelInvoke();
    Visible = false;
}

// Keeps Direction paired with the sign of the x scale: -1 with a positive scale, 1 with a negative
// one. The flip is relative, so without the early return Run would mirror the boss on every tick.
void CopyBoss::Face(int32_t direction) {
    if (Direction == direction) return;
    Direction = direction;
    ember::Vec3 s = transform()->localScale();
    transform()->SetLocalScale({-s.x, s.y, s.z});
}

void CopyBoss::ForEachGear(void (MovingBlock::*op)()) {
    for (const ember::ObjectHandle& h : blackGears)
        if (ember::GameObject* g = h.Get())
            if (MovingBlock* m = g->GetComponent<MovingBlock>()) (m->*op)();
}

void CopyBoss::SetEnemy(float level) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    goLeft = true;
    // Back to the constants, because FlyAttack multiplies walkingSpeed and jumpImpulse in place
    // and raises AttackMax; a second fight would otherwise begin boosted.
    walkingSpeed = kWalkingSpeed;
    jumpImpulse = kJumpImpulse;
    CutScene = true;
    MaxHealth = Health = kMaxHealth;
    AttackMax = kAttackMax;
    Level = level;
    gearMoving = false;
    // Set together with the scale below instead of through Face, whose relative flip relies on the
    // two already matching.
    Direction = -1;
    {
        // Awake facing left, whichever way it ran before.
        const ember::Vec3 s = transform()->localScale();
        transform()->SetLocalScale({std::fabs(s.x), s.y, s.z});
    }
    flyingTime = kFlyingTime;
    flyingGauage = kFullFlight;
    attackCount = 0;
    phase_ = Phase::Opening;
    if (swordTrail) {
        swordTrail->startColor = enemyColor.min;
        swordTrail->endColor = enemyColor.max;
    }
    if (wingTrail) wingTrail->startColor = enemyColor.min;
    // The first scheduled attack must act.
    attackTime = time().time - 0.5;
    if (ember::GameObject* lock = PermanentLock.Get()) lock->SetActive(true);
    for (const ember::ObjectHandle& h : startDisable)
        if (ember::GameObject* g = h.Get()) g->SetActive(false);
    if (gm->player && gm->player->Wingged) gm->player->EndWingTime();
    arena::AimCamera(Center.Get(), kArenaView, false);
    arena::ShowLine(*gm, lines.start, 0);
    if (gm->bossHud) gm->bossHud->SetActive(true);
    arena::ShowPads(*gm, false);
    gm->allowInput = false;
    gm->DisableEnabledObjects();
    gm->bossUIUpdate(float(kMaxHealth), float(kMaxHealth));
    Invoke("Ready", kOpeningStep);
    HideSpecialGauge();
}

void CopyBoss::Ready() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayBossBgm();
    if (ember::GameObject* star = Star.Get()) star->SetActive(true);
    arena::ShowLine(*gm, lines.start, 1);
    Invoke("StartFight", kOpeningStep);
}

void CopyBoss::StartFight() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    phase_ = Phase::Fighting;
    CutScene = false;
    AIUpdate = true;
    ShowBossLine(*gm, ember::Localization::Main().Get(kFightLine));
    arena::ShowPads(*gm, true);
    gm->allowInput = true;
    arena::AimCamera(gm->playerObject, kFightView, false);
    if (ember::GameObject* notice = LockText.Get()) notice->SetActive(false);
    // Run starts without delay, the others wait one period. With an attack every 1.5 seconds and
    // the ring on the fifth, the first ring comes 7.5 seconds into the fight.
    InvokeRepeating("Run", 0, kRunPeriod);
    InvokeRepeating("Attack", kAttackPeriod, kAttackPeriod);
    InvokeRepeating("Jump", kJumpPeriod, kJumpPeriod);
    InvokeRepeating("BoxCheck", kBoxCheckPeriod, kBoxCheckPeriod);
    ShowSpecialGauge();
}

void CopyBoss::Update() {
    BaseEnemy::Update();
    if (!CutScene && animator) animator->SetBool(anim::copy::AIUpdate, AIUpdate);
    if (animator && rigidBody2D) {
        const ember::Vec2 v = rigidBody2D->velocity();
        animator->SetFloat(anim::copy::Speed, std::fabs(v.x));
        animator->SetFloat(anim::copy::Impulse, v.y);
    }
    UpdateSpecialGaugeVisual();
}

void CopyBoss::Run() {
    if (goLeft)
        WalkingLeft();
    else
        WalkingRight();
}

void CopyBoss::WalkingLeft() {
    Face(-1);
    // Only x is set; keeping y leaves a jump or fall undisturbed.
    if (rigidBody2D) rigidBody2D->SetVelocity({walkingSpeed * float(Direction), rigidBody2D->velocity().y});
}

void CopyBoss::WalkingRight() {
    Face(1);
    if (rigidBody2D) rigidBody2D->SetVelocity({walkingSpeed * float(Direction), rigidBody2D->velocity().y});
}

// Looks for a solid in a 0.5 box, 0.75 ahead on the side the boss faces. A hit flips only goLeft;
// the next Run does the turn.
void CopyBoss::BoxCheck() {
    auto* world = scene().GetSystem<ember::PhysicsWorld>();
    if (!world || layers == 0) return;
    const ember::Vec2 p = transform()->position().xy();
    const ember::Vec2 at{p.x + float(Direction) * kWallProbeAhead, p.y};
    world->OverlapBox(at, {kWallProbe, kWallProbe}, 0, ember::QueryFilter::Solids(layers), probeHits_);
    if (!probeHits_.empty()) goLeft = !goLeft;
}

// Spends the first jump, then the second; with both gone the call does nothing until RecoverJump
// restores them.
void CopyBoss::Jump() {
    if (jumpAvaliable)
        jumpAvaliable = false;
    else if (secondJumpAvaliable)
        secondJumpAvaliable = false;
    else
        return;
    if (rigidBody2D) rigidBody2D->SetVelocity({rigidBody2D->velocity().x, jumpImpulse});
    if (animator) animator->SetTrigger(anim::copy::Jump);
}

void CopyBoss::Grounded() {
    if (rigidBody2D) rigidBody2D->SetVelocity({0, rigidBody2D->velocity().y});
    RecoverJump();
}

void CopyBoss::RecoverJump() {
    // The first jump is spent before the second, so while it is there the second is too and
    // nothing needs restoring.
    if (jumpAvaliable) return;
    jumpAvaliable = true;
    secondJumpAvaliable = true;
}

// Counts swings up to a ring. With AttackMax 3, four swings raise attackCount to 4; the fifth call
// finds 4 > 3, fires the ring and sets the count back to 0.
void CopyBoss::Attack() {
    GameManager* gm = GameManager::instance;
    const double now = time().time;
    // FlyAttack calls this every frame, so there this gap sets the pace of the swings.
    if (now - attackTime <= kAttackGap) return;
    if (animator) {
        animator->SetBool(anim::copy::isAttack, true);
        animator->SetTrigger(anim::copy::Attack);
    }
    ++swingsMade;
    if (attackCount > AttackMax) {
        if (gm) {
            gm->PlayBossAttack2Sound(0.5f);
            gm->PlayBigExplosionSound(0.25f);
            gm->Vibrate(0.1f, 0.5f);
            const ember::Vec2 at = transform()->position().xy();
            // 36 swords at steps of 10 give angles 0 to 350, a full circle with no direction
            // doubled. A bullet that can't be had leaves a gap and the loop goes on.
            for (int i = 0; i < kRingBullets; ++i) {
                Bullet* b = gm->SpawnBullet(at);
                if (!b) continue;
                b->SetFire(kRingSize, kRingSpeed, kRingTime, true, gameObject(), kRingStep * float(i),
                           swordIcon);
                b->SetCollider(kRingRadius);
            }
        }
        ++ringsFired;
        attackCount = 0;
        gaugeTargetFill = 1;
        // A ring also gives the jumps back, so the boss may jump again before it lands.
        RecoverJump();
    } else {
        if (gm) gm->PlayBossAttack1Sound(0.5f);
        ++attackCount;
        UpdateSpecialGaugeTarget();
    }
    attackTime = now;
}

void CopyBoss::EndAttack() {
    if (animator) animator->SetBool(anim::copy::isAttack, false);
}

void CopyBoss::EndInvinciblity() {
    isInvincible = false;
    if (animator) animator->SetBool(anim::copy::isInvincible, false);
}

void CopyBoss::ShowSpecialGauge() {
    if (!specialGauge) return;
    gaugeEnabled = true;
    specialGauge->SetActive(true);
    gaugeCurrentFill = gaugeTargetFill = 1;
    ApplySpecialGaugeScale(1);
}

void CopyBoss::HideSpecialGauge() {
    gaugeEnabled = false;
    if (specialGauge) specialGauge->SetActive(false);
}

void CopyBoss::UpdateSpecialGaugeTarget() {
    if (!gaugeEnabled) return;
    // Divided by AttackMax + 1 because that many swings come before a ring: with AttackMax 3 the
    // fill goes 0.75, 0.5, 0.25, 0, and the ring sets it back to 1.
    const float used = std::clamp(float(attackCount) / float(AttackMax + 1), 0.0f, 1.0f);
    gaugeTargetFill = std::clamp(1 - used, 0.0f, 1.0f);
}

void CopyBoss::SetSpecialGaugeFill(float targetFill, bool instant) {
    gaugeTargetFill = std::clamp(targetFill, 0.0f, 1.0f);
    if (!instant) return;
    gaugeCurrentFill = gaugeTargetFill;
    ApplySpecialGaugeScale(gaugeCurrentFill);
}

void CopyBoss::UpdateSpecialGaugeVisual() {
    if (!gaugeEnabled || !specialGauge) return;
    const float step = time().deltaTime * gaugeSmoothSpeed;
    const float d = gaugeTargetFill - gaugeCurrentFill;
    // Clamping to one step keeps the bar from overshooting. At speed 3 and a frame of 0.02 seconds
    // a step is 0.06, so the drop from 1 to 0.75 takes five frames.
    gaugeCurrentFill += std::clamp(d, -step, step);
    ApplySpecialGaugeScale(gaugeCurrentFill);
}

void CopyBoss::ApplySpecialGaugeScale(float normalized) {
    if (!specialGauge) return;
    ember::Vec3 s = specialGauge->transform()->localScale();
    specialGauge->transform()->SetLocalScale({std::clamp(normalized, 0.0f, 1.0f), s.y, s.z});
}

void CopyBoss::TakeDamage(int Damage) {
    if (isInvincible) return;
    GameManager* gm = GameManager::instance;
    Health -= Damage;
    if (Health <= 0) {
        // FlyAttack schedules BoxCheck and Jump with its own periods and calls Attack itself, so
        // the fight's schedules end first. Run is left going and moves the boss in flight too.
        CancelInvoke("Attack");
        CancelInvoke("BoxCheck");
        CancelInvoke("Jump");
        Health = 0;
        // From here on OnHit refuses blows.
        phase_ = Phase::Flying;
        StartRoutine(FlyAttack());
    } else {
        isInvincible = true;
        if (animator) animator->SetBool(anim::copy::isInvincible, true);
        Invoke("EndInvinciblity", kInvincibleTime);
        world::Effect(transform()->position(), 10, 3, enemyColor, 20, playerIcon, false, 0, false);
        if (gm) gm->PlayExplosionSound(1);
    }
    if (gm) gm->bossUIUpdate(float(Health), float(kMaxHealth));
    // gearMoving lets this happen once per fight. The test follows both branches, so a blow that
    // takes health from 6 straight to 0 starts the gears as well.
    if (!gearMoving && Health <= kGearsBelow) {
        gearMoving = true;
        ForEachGear(&MovingBlock::StartMove);
    }
}

bool CopyBoss::OnHit(const Hit& hit) {
    if (phase_ == Phase::Flying || phase_ == Phase::Defeated) return false;
    return arena::TakeBlow(*this, hit);
}

// A contact counts only while the body collider is on and its bounds meet the other's. The dead
// end skips this test.
void CopyBoss::OnTriggerEnter2D(ember::Collider2D& other) {
    if (bossCollder && !other.gameObject()->CompareTag(tag::DeadEnd) &&
        (!bossCollder->enabled() || !bossCollder->bounds().Intersects(other.bounds())))
        return;
    HitByContact(other);
}

ember::Routine CopyBoss::FlyAttack() {
    GameManager* gm = GameManager::instance;
    AttackMax = kFlightAttackMax;
    if (bossCollder) bossCollder->SetEnabled(false);
    isInvincible = true;
    arena::AimCamera(Center.Get(), kFlightView, true);
    if (Sword) Sword->transform()->SetLocalScale({5, 5, 0});
    if (swordTrail) swordTrail->startWidth = 3;
    InvokeRepeating("BoxCheck", kFlightBoxCheckPeriod, kFlightBoxCheckPeriod);
    InvokeRepeating("Jump", kFlightJumpPeriod, kFlightJumpPeriod);
    walkingSpeed *= kFlightBoost;
    jumpImpulse *= kFlightBoost;
    // The light starts at 15 and loses 1 a second, the trail starts at 3.75 and loses 0.25 a
    // second, so both reach 0 after 15 seconds, when an uninterrupted flight ends.
    lightSize_ = flyingTime;
    if (wingLight) {
        wingLight->transform()->SetLocalScale({lightSize_, lightSize_, 0});
        wingLight->gameObject()->SetActive(true);
    }
    if (wingTrail) wingTrail->startWidth = lightSize_ * 0.25f;
    for (ember::SpriteRenderer* w : Wings)
        if (w) w->gameObject()->SetActive(true);
    world::Effect(transform()->position(), 10, 3, enemyColor, 20, CircleIcon, false, 0, false);
    if (gm) {
        gm->PlayBreakSound(0.5f);
        gm->LongVibration(9.5f, 0.05f, false);
    }
    arena::Tickle(9.5f, 0.25f);
    // 100 / 15 is about 6.67 a second.
    const float gaugeDecrease = kFullFlight / flyingTime;
    HideSpecialGauge();
    while (flyingGauage > 0) {
        // Refilled each frame, so the flight's Jump calls find a jump ready without a landing.
        RecoverJump();
        Attack();
        const float dt = time().deltaTime;
        lightSize_ -= dt;
        if (wingTrail) wingTrail->startWidth -= 0.25f * dt;
        if (wingLight) wingLight->transform()->SetLocalScale({lightSize_, lightSize_, 0});
        // The flight only drains while the hero is in play.
        if (gm && gm->player && gm->player->isActiveAndEnabled()) flyingGauage -= gaugeDecrease * dt;
        co_await ember::NextFrame{};
    }
    flyingGauage = 0;
    for (ember::SpriteRenderer* w : Wings)
        if (w) w->gameObject()->SetActive(false);
    Disappear();
}

// Ends the fight once: the phase test turns a second call away, so only one actor is made.
void CopyBoss::Disappear() {
    if (phase_ == Phase::Defeated) return;
    phase_ = Phase::Defeated;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->player) gm->player->flyingGauage = 0;
    gm->allowPause = false;
    gm->DisableEnabledObjects();
    gm->StopAllBgm();
    if (GameOverAnimation) {
        ember::Transform* parent = transform()->parent();
        ember::GameObject* actor = scene().Instantiate(GameOverAnimation, transform()->position(), 0, parent);
        GameOverActor = ember::ObjectHandle(actor);
        if (CopyGameOver* a = actor ? actor->GetComponent<CopyGameOver>() : nullptr) {
            a->SetCopy(gameObject());
            // Snaps to the wide view first, then moves on to the close one from there.
            arena::AimCamera(actor, kActorView, true);
            arena::AimCamera(actor, kActorCloseView, false);
        }
    }
    ForEachGear(&MovingBlock::StopMoving);
    HideSpecialGauge();
    // Comes last, since OnDisable cancels the scheduled calls, among them Run, which is still
    // repeating.
    gameObject()->SetActive(false);
}

void CopyBoss::BlocksDisappear() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayerJackPotSound(1.5f);
    arena::PayReward(*gm, gm->CopyBossReward, ItemPoints, kRewardPointsAgain);
    ForEachGear(&MovingBlock::StopMoving);
    arena::RemovePieces(*gm, ClearDisable, CircleIcon);
    // The boss is switched off by now; this call still runs (calls outlive the
    // inactive state) and touches only the controller and the camera.
    Invoke("DisappearFinal", 2.5f);
}

// Runs 2.5 seconds after the reward and turns the camera from the exit back to the hero.
void CopyBoss::DisappearFinal() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    arena::AimCamera(gm->playerObject, kHeroView, false);
    if (gm->bossHud) gm->bossHud->SetActive(false);
    if (gm->clearSoul) gm->clearSoul->SetActive(true);
}

}  // namespace emberstep
