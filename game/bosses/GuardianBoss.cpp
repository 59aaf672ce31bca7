/*
 * Runs a walking boss's fight as a chain of calls made by name. SetEnemy starts the opening, timed
 * Invokes lead through Ready to StartFight, and StartFight starts the repeating walk and the first
 * ChangePattern. ChangePattern sets an animator trigger or idles; EndAttack or Idle then schedules
 * the next ChangePattern after coolTime, which keeps the loop going. The walk, the pattern choice
 * and the hits share AIUpdate, isAttackNow and isInvincible. Disappear cancels the pending calls
 * and hands over to the defeat animations, which step through the talk, the reward gems and the
 * opening of the exit.
 */
#include "game/bosses/GuardianBoss.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/services/Localization.h"
#include "game/bosses/BossArena.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/FollowingCamera.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
constexpr ember::Vec3 kArenaView{0, 0, -15};
constexpr ember::Vec3 kExitView{0, 9, -10};
constexpr ember::Vec3 kHeroView{0, 0, -10};

using arena::AimCamera;
using arena::ShowPads;
}  // namespace

// Invoke, InvokeRepeating, CancelInvoke and the animation events find methods by these names, so a
// method reached that way needs its entry here. Idle has none because ChangePattern calls it
// directly.
GuardianBoss::GuardianBoss() {
    Bind("Ready", &GuardianBoss::Ready);
    Bind("StartFight", &GuardianBoss::StartFight);
    Bind("Walking", &GuardianBoss::Walking);
    Bind("ChangePattern", &GuardianBoss::ChangePattern);
    Bind("EndInvinciblity", &GuardianBoss::EndInvinciblity);
    Bind("CheckingItem", &GuardianBoss::CheckingItem);
    Bind(anim::guardian::StartAttack, &GuardianBoss::StartAttack);
    Bind(anim::guardian::EndAttack, &GuardianBoss::EndAttack);
    Bind(anim::guardian::GroundAttackFeedback, &GuardianBoss::GroundAttackFeedback);
    Bind(anim::guardian::BulletAttackFeedback, &GuardianBoss::BulletAttackFeedback);
    Bind(anim::BulletAttack, &GuardianBoss::BulletAttack);
    Bind(anim::guardian::BulletSlashAttack, &GuardianBoss::BulletSlashAttack);
    Bind(anim::guardian::BulletSlashAttackFeedback, &GuardianBoss::BulletSlashAttackFeedback);
    Bind(anim::guardian::Talk1, &GuardianBoss::Talk1);
    Bind(anim::guardian::SpawnItems, &GuardianBoss::SpawnItems);
    Bind(anim::guardian::Talk2, &GuardianBoss::Talk2);
    Bind(anim::guardian::SetCameraToBlocks, &GuardianBoss::SetCameraToBlocks);
    Bind(anim::guardian::BlocksDisappear, &GuardianBoss::BlocksDisappear);
    Bind(anim::guardian::DisappearFinal, &GuardianBoss::DisappearFinal);
}

const char* GuardianBoss::PhaseName(Phase p) {
    switch (p) {
        case Phase::Sleeping:
            return "sleeping";
        case Phase::Opening:
            return "opening";
        case Phase::Fighting:
            return "fighting";
        case Phase::Defeated:
            return "defeated";
    }
    // Reached only when p holds a value outside the enum; the switch covers all four phases.
    return "sleeping";
}

// Without a GameManager the normal-mode lines are loaded. CutScene keeps the animator's AIUpdate
// flag off until the first Walking tick clears it.
void GuardianBoss::OnEnable() {
    GameManager* gm = GameManager::instance;
    lines = BossLines::Load(kLinePrefix, gm && gm->hardModeSwitched, kStartLinesRead, kEndLinesRead);
    SetColor();
    CutScene = true;
    // The animator starts over from its defaults (AIUpdate off) as it is enabled with the boss.
    AIUpdate = false;
}

// The animator gets the combined flag every frame, so changing CutScene or AIUpdate is enough to
// start or hold its AI. Blinking is limited to the fight, which leaves the sprites' alpha alone in
// the other phases.
void GuardianBoss::Update() {
    BaseEnemy::Update();
    if (animator) animator->SetBool(anim::guardian::AIUpdate, !CutScene && AIUpdate);
    if (phase_ == Phase::Fighting) Blink(isInvincible);
}

// One cycle lasts 0.16 seconds, dim for the first half. At time 1.00 the remainder is 0.04, so the
// sprites are dim; at 1.10 it is 0.14, so they are lit. Passing false writes full alpha back.
void GuardianBoss::Blink(bool on) {
    // Flickers while hits cannot land, so the player sees when to strike again.
    const bool dim = on && std::fmod(time().time, 2.0 * kBlinkHalf) < kBlinkHalf;
    for (ember::SpriteRenderer* r : coloredSprites)
        if (r) r->color.a = dim ? kBlinkAlpha : 1.0f;
}

void GuardianBoss::ShowStartLine(size_t i) {
    if (GameManager* gm = GameManager::instance) ShowBossLine(*gm, BossLines::At(lines.start, i));
}

void GuardianBoss::ShowEndLine(size_t i) {
    if (GameManager* gm = GameManager::instance) ShowBossLine(*gm, BossLines::At(lines.end, i));
}

// Takes control from the player and starts the opening. Input comes back in StartFight, two steps
// of 2.5 seconds later. Without a GameManager nothing changes and the phase stays as it was.
void GuardianBoss::SetEnemy(float level) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    SetColor();
    if (weaponParticle) weaponParticle->settings.startColor = gm->EnemyColor;
    if (weaponTrail) weaponTrail->startColor = gm->EnemyColor.min;
    if (SoulTrail) {
        SoulTrail->startColor = gm->EnemyColor.min;
        SoulTrail->endColor = gm->EnemyColor.max;
    }
    // Only a starting value: once the AI is on, ChangePattern sets 2.5 or 0.5 before it picks
    // anything.
    coolTime = 3;
    Health = MaxHealth = kMaxHealth;
    Level = level;
    phase_ = Phase::Opening;
    if (ember::GameObject* lock = PermanentLock.Get()) lock->SetActive(true);
    AimCamera(Center.Get(), kArenaView, true);
    if (emberstep::Player* hero = gm->player) {
        // Turn him to face the boss.
        const float dx = transform()->position().x - hero->transform()->position().x;
        // With the boss at x 10 and the hero at 4, dx is 6 and he must face 1; a dx of 0 counts as
        // -1. The scale is mirrored relative to its present sign, so it may flip only when
        // Direction changes too, or the two would disagree.
        const int facing = dx > 0 ? 1 : -1;
        if (hero->Direction != facing) {
            hero->Direction = facing;
            ember::Vec3 s = hero->transform()->localScale();
            hero->transform()->SetLocalScale({-s.x, s.y, s.z});
        }
        if (hero->Wingged) hero->EndWingTime();
    }
    if (gm->bossHud) gm->bossHud->SetActive(true);
    ShowStartLine(0);
    ShowPads(*gm, false);
    gm->allowInput = false;
    if (coll) coll->SetEnabled(true);
    if (rigidBody2D) rigidBody2D->SetFreezeRotation(true);
    gm->DisableEnabledObjects();
    gm->bossUIUpdate(float(Health), float(MaxHealth));
    Invoke("Ready", kOpeningStep);
}

// Second step of the opening. StartFight is scheduled last, so a missing GameManager ends the
// chain here.
void GuardianBoss::Ready() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayBossBgm();
    if (ember::GameObject* star = Star.Get()) star->SetActive(true);
    ShowStartLine(1);
    Invoke("StartFight", kOpeningStep);
}

void GuardianBoss::StartFight() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    AIUpdate = true;
    phase_ = Phase::Fighting;
    ShowBossLine(*gm, ember::Localization::Main().Get(kFightLine));
    ShowPads(*gm, true);
    gm->allowInput = true;
    if (ember::GameObject* notice = LockText.Get()) notice->SetActive(false);
    // The first tick comes without delay and clears CutScene, which lets Update pass AIUpdate on
    // to the animator. The first attack follows after 3 seconds of walking.
    InvokeRepeating("Walking", 0, kWalkPeriod);
    Invoke("ChangePattern", kFirstPattern);
}

// Repeats every 0.01 seconds. It stands back while isAttackNow is set, otherwise it would
// overwrite the stop that StartAttack made.
void GuardianBoss::Walking() {
    CutScene = false;
    if (!AIUpdate || isAttackNow || !Player) return;
    ember::Transform* t = transform();
    const float heroX = Player->transform()->position().x;
    const float x = t->position().x;
    ember::Vec3 s = t->localScale();
    // With the boss at x 5, a hero beyond 6 turns it right (scale -4) and one below 4 turns it
    // left (scale 4). In between it keeps its facing, so it does not flip back and forth while the
    // two overlap.
    if (heroX > x + kTurnDeadZone)
        s.x = -kFacingScale;
    else if (heroX < x - kTurnDeadZone)
        s.x = kFacingScale;
    t->SetLocalScale(s);
    if (rigidBody2D) {
        const float vy = rigidBody2D->velocity().y;
        // The direction comes from the facing, not from the hero's position, so inside the dead
        // zone it walks on the way it looks. The speed is set, not added, so repeated ticks do not
        // build up, and vy is kept so that falling goes on.
        rigidBody2D->SetVelocity({s.x >= 0 ? -kWalkSpeed : kWalkSpeed, vy});
    }
}

// With the AI off it goes through Idle, which schedules another try, so the loop survives a pause
// of the AI.
void GuardianBoss::ChangePattern() {
    if (!AIUpdate) {
        Idle();
        return;
    }
    // At 8 health it still rests 2.5 seconds; at 7 the rest drops to 0.5. EndAttack and Idle read
    // this value later.
    coolTime = Health >= kHurtBelow ? kRestHealthy : kRestHurt;
    // Untouched it idles half of the time and never fans; once hit it always attacks.
    const int r = Health >= MaxHealth ? random().gameplay.Range(0, 4) : random().gameplay.Range(2, 5);
    // The opening attack is fixed and overrides the roll above, which is drawn all the same.
    if (!FirstPatternUsed) {
        FirstPatternUsed = true;
        if (animator) animator->SetTrigger(anim::guardian::GroundAttack);
        return;
    }
    // Range leaves out its upper end. At full health r is 0 to 3, where 0 and 1 fall to the
    // default and idle; after a hit r is 2 to 4, one attack for each value.
    switch (r) {
        case 2:
            if (animator) animator->SetTrigger(anim::guardian::BulletSlashAttack);
            break;
        case 3:
            if (animator) animator->SetTrigger(anim::guardian::GroundAttack);
            break;
        case 4:
            if (animator) animator->SetTrigger(anim::guardian::BulletAttackTrigger);
            break;
        default:
            Idle();
            break;
    }
}

// Sets the flag that holds Walking back, then stops the sideways motion once. The vertical speed
// is kept, so a boss in the air still comes down.
void GuardianBoss::StartAttack() {
    isAttackNow = true;
    if (rigidBody2D) rigidBody2D->SetVelocity({0, rigidBody2D->velocity().y});
}

// An attack's trigger schedules nothing by itself: the next pattern depends on this call at the
// end of the attack.
void GuardianBoss::EndAttack() {
    isAttackNow = false;
    Invoke("ChangePattern", coolTime);
}

// Does the same as EndAttack, but at once, as an idle turn sets no trigger whose animation could
// report its end.
void GuardianBoss::Idle() {
    isAttackNow = false;
    Invoke("ChangePattern", coolTime);
}

// The flag and the animator's copy must change together. The next Update sees the cleared flag and
// restores the sprites' alpha.
void GuardianBoss::EndInvinciblity() {
    isInvincible = false;
    if (animator) animator->SetBool(anim::guardian::isInvincible, false);
}

void GuardianBoss::GroundAttackFeedback() {
    if (FollowingCamera::instance) FollowingCamera::instance->ShakeCamera(1.25f, 2.5f);
    if (GameManager* gm = GameManager::instance) {
        gm->Vibrate(2, 1);
        gm->PlayBossAttack2Sound(1);
    }
}

void GuardianBoss::BulletAttackFeedback() {
    if (GameManager* gm = GameManager::instance) gm->PlayEnemyAttackSound(3);
}

// Fires 15 bullets from the energy circle, three rows of five. Facing right, the rows get headings
// of 225, 180 and 135 degrees, the mirror of the left-facing ones.
void GuardianBoss::BulletAttack() {
    GameManager* gm = GameManager::instance;
    if (!gm || !EnergyCircle) return;
    const ember::Vec2 at = EnergyCircle->transform()->position().xy();
    const bool facingLeft = transform()->localScale().x >= 0;
    for (int i = 0; i < kFanRows; ++i) {
        // Headings point the opposite way of flight: 45, 0, -45 degrees fly left.
        const float degree = 135.0f - 45.0f * float(i) + (facingLeft ? -90.0f : 90.0f);
        for (int k = 0; k < kFanBullets; ++k) {
            // The first bullet of a row has size 5 and speed 12.5, the last size 1 and speed 2.5.
            // They start at one point, so the difference in speed is what draws the row apart.
            const float size = float(kFanBullets - k);
            // A spawn that yields no bullet is skipped and the rest of the fan still fires.
            if (Bullet* b = gm->SpawnBullet(at))
                b->SetFire(size, size * kFanSpeedPerSize, kFanTime, true, EnergyCircle, degree,
                           ProjectileIcon);
        }
    }
    if (FollowingCamera::instance) FollowingCamera::instance->ShakeCamera(0.5f, 1);
    gm->Vibrate(0.25f, 0.5f);
}

// Fires a single aimed bullet from the axe, with the hero's object handed over as its target.
void GuardianBoss::BulletSlashAttack() {
    GameManager* gm = GameManager::instance;
    if (!gm || !Axe) return;
    if (Bullet* b = gm->SpawnBullet(Axe->transform()->position().xy()))
        b->SetFire(FireType::Aiming, kAxeSize, kAxeSpeed, kAxeTime, false, false, Axe, gm->playerObject,
                   AxeIcon);
    gm->PlayBossAttack1Sound(1);
}

void GuardianBoss::BulletSlashAttackFeedback() {
    if (FollowingCamera::instance) FollowingCamera::instance->TickleCamera(2.5f, 0.1f);
    if (GameManager* gm = GameManager::instance) gm->Vibrate(0.25f, 2.5f);
}

// Only a blow that Wound reports as true opens the 5 seconds without damage. Disappear leaves
// isInvincible set, so this first test also turns away blows after the defeat.
void GuardianBoss::TakeDamage(int Damage) {
    if (isInvincible) return;
    if (!arena::Wound(*this, MaxHealth, Damage)) return;
    isInvincible = true;
    if (animator) animator->SetBool(anim::guardian::isInvincible, true);
    Invoke("EndInvinciblity", kInvincibleTime);
}

bool GuardianBoss::OnHit(const Hit& hit) {
    return arena::TakeBlow(*this, hit);
}

// The dead end skips the bounds test, so it counts wherever it meets the boss's body. Without coll
// there is nothing to test against and every contact goes on to HitByContact.
void GuardianBoss::OnTriggerEnter2D(ember::Collider2D& other) {
    // Contacts of the attack hitboxes reach the boss too, through its body; a shot
    // that only met the axe's swing did not touch the boss.
    if (coll && !other.gameObject()->CompareTag(tag::DeadEnd) && !coll->bounds().Intersects(other.bounds()))
        return;
    HitByContact(other);
}

void GuardianBoss::Disappear() {
    // Once: the dead end and a last hit in the same step must not defeat it twice.
    if (phase_ == Phase::Defeated) return;
    GameManager* gm = GameManager::instance;
    phase_ = Phase::Defeated;
    // Update stops blinking once the phase has left Fighting, so a boss beaten while dim would
    // stay at alpha 0.35 without this.
    Blink(false);
    AIUpdate = false;
    CutScene = true;
    // Drops the walk, the next pattern and a pending EndInvinciblity. The last one would otherwise
    // clear the isInvincible set just below.
    CancelInvoke();
    isAttackNow = false;
    isInvincible = true;
    if (rigidBody2D) {
        rigidBody2D->SetVelocity({0, 0});
        // The collider goes off next, so a body still under gravity would sink through the floor
        // during the defeat animations.
        rigidBody2D->SetBodyType(ember::RigidbodyType2D::Kinematic);
    }
    if (coll) coll->SetEnabled(false);
    ember::Transform* t = transform();
    if (const ember::GameObject* c = Center.Get()) {
        const float cx = c->transform()->position().x;
        ember::Vec3 s = t->localScale();
        // Turns it towards the arena's centre: left of it the scale becomes -4, which faces right.
        // Exactly at the centre the old facing stays.
        if (t->position().x < cx) s.x = -kFacingScale;
        if (t->position().x > cx) s.x = kFacingScale;
        t->SetLocalScale(s);
    }
    // The boss itself is already settled here; what follows needs the GameManager.
    if (!gm) return;
    world::Effect(t->position(), 25, 10, enemyColor, 5, CircleIcon, false, 0, false);
    gm->PlayExplosionSound(1.5f);
    gm->StopAllBgm();
    if (gm->player) gm->player->flyingGauage = 0;
    gm->allowPause = false;
    ShowEndLine(0);
    if (animator) animator->SetTrigger(anim::guardian::Disappear1);
}

void GuardianBoss::Talk1() {
    ShowEndLine(1);
    if (animator) animator->SetTrigger(anim::guardian::Disappear2);
}

void GuardianBoss::SpawnItems() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayerJackPotSound(1.5f);
    // The first win pays a mega gem at every point and asks for a review; later wins one.
    size_t points = ItemPoints.size();
    if (!gm->GuardianBossReward) {
        // Both flags are set before Save so that the saved state can hold them. With four points
        // the first win pays four gems and a later one pays one.
        gm->GuardianBossReward = true;
        gm->RequestReview = true;
        gm->Save();
    } else if (points > 1) {
        points = 1;
    }
    // Handles from an earlier payout would otherwise be counted by AnyRewardGemLeft.
    Items.clear();
    for (size_t i = 0; i < points; ++i) {
        const ember::GameObject* p = ItemPoints[i].Get();
        if (!p) continue;
        const ember::Vec3 at = p->transform()->position();
        DropItems* gem = gm->SpawnItem(at.xy());
        if (!gem) continue;
        gem->SetItem(ItemType::MegaGem);
        Items.emplace_back(gem->gameObject());
        world::Effect(at, 15, 1, world::Solid(gm->PlayerColor.max), 5, GemIcon, false, 0, false);
    }
    // The first check runs without delay. If no gem could be spawned, Items is empty and that
    // check goes straight on to Talk2.
    InvokeRepeating("CheckingItem", 0, kItemCheckPeriod);
}

// A gem counts as left while its handle resolves and it is active. A pooled gem that was switched
// off therefore counts as taken, just like one that was freed.
bool GuardianBoss::AnyRewardGemLeft() const {
    for (const ember::ObjectHandle& h : Items)
        if (const ember::GameObject* g = h.Get(); g && g->activeInHierarchy()) return true;
    return false;
}

// Waits for the hero to collect the gems. The repeat is cancelled before Talk2, or the line and
// its trigger would come again every half second.
void GuardianBoss::CheckingItem() {
    if (AnyRewardGemLeft()) return;
    CancelInvoke("CheckingItem");
    Talk2();
}

void GuardianBoss::Talk2() {
    ShowEndLine(2);
    if (animator) animator->SetTrigger(anim::guardian::Disappear3);
}

void GuardianBoss::SetCameraToBlocks() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ShowBossLine(*gm, "");
    if (gm->clearSoul) gm->clearSoul->SetActive(true);
    if (gm->bossHud) gm->bossHud->SetActive(false);
    AimCamera(Center.Get(), kExitView, false);
}

// Pieces that are already off are passed over, so they give no puff of their own. The arena opens
// even without a GameManager; only the effects are lost.
void GuardianBoss::BlocksDisappear() {
    GameManager* gm = GameManager::instance;
    for (const ember::ObjectHandle& h : ClearDisable) {
        ember::GameObject* piece = h.Get();
        if (!piece || !piece->activeSelf()) continue;
        piece->SetActive(false);
        if (gm)
            world::Effect(piece->transform()->position(), 2, 5, world::Solid(gm->Black.max), 5, CircleIcon,
                          false, 0, false);
    }
    for (const ember::ObjectHandle& h : ClearEnable)
        if (ember::GameObject* piece = h.Get()) piece->SetActive(true);
}

// The defeat leaves the hero's input on so he can fetch the gems, so only the camera has to be
// given back.
void GuardianBoss::DisappearFinal() {
    GameManager* gm = GameManager::instance;
    if (gm) AimCamera(gm->playerObject, kHeroView, false);
}

}  // namespace emberstep
