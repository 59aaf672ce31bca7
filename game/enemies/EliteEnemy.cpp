/*
 * Runs the shared life of the elites, with health, timings and the attack itself supplied by
 * derived classes through virtual methods. SetEnemy resets the state and starts a poll in
 * ReadyForAttack, which begins the repeating Attack once the elite has been seen, while Update
 * steers it around the hero. Shots go through ShotBy to TakeDamage, which either opens a short
 * invincible spell or ends in DisapperEndEvent. That pays the reward and deactivates the object,
 * and OnDisable then clears the timers and returns it to the pool.
 */
#include "game/enemies/EliteEnemy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/DropItems.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

EliteEnemy::EliteEnemy() {
    Bind("ReadyForAttack", &EliteEnemy::ReadyForAttack);
    Bind("Attack", &EliteEnemy::Attack);
    Bind("EndInvinciblity", &EliteEnemy::EndInvinciblity);
    Bind("GemDropEvent", &EliteEnemy::GemDropEvent);
    Bind("ItemDropEvent", &EliteEnemy::ItemDropEvent);
    Bind("DisapperEndEvent", &EliteEnemy::DisapperEndEvent);
}

void EliteEnemy::Awake() {
    // The full width is kept because UpdateHealthBar overwrites the x scale, and SetEnemy needs it
    // to refill the bar for the next life.
    if (HealthBarTransform) initialScaleX = HealthBarTransform->localScale().x;
}

void EliteEnemy::SetEnemy(float /*level*/) {
    Showed = false;
    isAlive = true;
    isInvincible = false;
    attacksMade = 0;
    if (Collider) Collider->SetEnabled(true);
    Level = kEliteLevel;
    Health = StartHealth();
    initialHealth = float(Health);
    Gem = kGem;
    Score = kScore;
    if (HealthBarTransform) {
        ember::Vec3 s = HealthBarTransform->localScale();
        HealthBarTransform->SetLocalScale({initialScaleX, s.y, s.z});
    }
    Invoke("ReadyForAttack", kReadyPoll);
}

float EliteEnemy::HeroPower() const {
    // The hero's Power is his saved attack upgrade for the whole run; the record
    // starts it at 1, so a record not read yet counts as that.
    GameManager* gm = GameManager::instance;
    return gm ? float(std::max(1, gm->powerData)) : 1.0f;
}

void EliteEnemy::Update() {
    AIUpdate = HeroActive();
    if (!AIUpdate) return;
    ember::Transform* t = transform();
    const ember::Vec3 me = t->position();
    const ember::Vec3 hero = Player->transform()->position();
    const float b = std::atan2(me.y - hero.y, me.x - hero.x) * ember::kRad2Deg;
    Watch(b);
    // Hang XLimit to the side it is on and YLimit above the hero, catching up smoothly.
    const float dt = time().deltaTime;
    // The elite stays on its current side: with the hero at 0 and XLimit 10, an elite at 4 heads
    // for 10 and one at -4 for -10.
    const float targetX = me.x < hero.x ? hero.x - XLimit : hero.x + XLimit;
    const float targetY = hero.y + YLimit;
    // A frame of 1/60 second closes 7.5/60, or an eighth, of the gap; the clamp stops a long frame
    // from overshooting the target.
    const float x = me.x + (targetX - me.x) * ember::mathf::Clamp01(dt * followSpeedX);
    const float y = me.y + (targetY - me.y) * ember::mathf::Clamp01(dt * followSpeedY);
    t->SetPosition(ember::Vec3{x, y, 0});
}

void EliteEnemy::ReadyForAttack() {
    if (!Visible) {
        Invoke("ReadyForAttack", kReadyPoll);
        return;
    }
    // Both delays are read once here, so a later change of AttackPeriod does not alter a repeat
    // already running.
    InvokeRepeating("Attack", FirstAttackDelay(), AttackPeriod());
}

void EliteEnemy::EndInvinciblity() {
    isInvincible = false;
}

void EliteEnemy::UpdateHealthBar() {
    if (!HealthBarTransform || initialHealth <= 0) return;
    ember::Vec3 s = HealthBarTransform->localScale();
    // One damage out of 3 health leaves two thirds of the width; a blow beyond the remaining
    // health gives an empty bar, not a mirrored one.
    const float share = std::max(0.0f, float(Health) / initialHealth);
    HealthBarTransform->SetLocalScale({initialScaleX * share, s.y, s.z});
}

void EliteEnemy::TakeDamage(int Damage) {
    // The isAlive test also keeps a second hit from paying the reward twice.
    if (!isAlive || isInvincible) return;
    Health -= Damage;
    GameManager* gm = GameManager::instance;
    if (gm && PlaysHitSound()) gm->PlayEnemyHitSound(1);
    UpdateHealthBar();
    if (Health > 0) {
        isInvincible = true;
        if (animator) animator->SetTrigger("Hit");
        Invoke("EndInvinciblity", kInvincibleTime);
        return;
    }
    if (gm) gm->Vibrate(0.5f, 0.25f);
    isAlive = false;
    if (Collider) Collider->SetEnabled(false);
    DisapperEndEvent();
}

void EliteEnemy::ShotBy(HitBy shot) {
    if (HurtBy(shot)) TakeDamage(int(HeroPower()));
}

void EliteEnemy::GemDropEvent() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const ember::Vec3 pos = transform()->position();
    ember::Random& rng = random().gameplay;
    for (int i = 0; i < Gem; ++i) {
        // A uniform point inside the unit circle.
        float angle = rng.Range(0.0f, 360.0f);
        float radial = rng.Value();
        // The square root spreads the gems evenly over the area: a draw of 0.25 lands at half the
        // radius, 3.75, and that inner half holds a quarter of the disc.
        ember::Vec2 off = ember::mathf::Rotate({std::sqrt(radial) * kGemScatter, 0}, angle);
        if (DropItems* item = gm->SpawnItem({pos.x + off.x, pos.y + off.y})) item->SetItem(ItemType::Gem);
    }
}

void EliteEnemy::ItemDropEvent() {
    world::DropEnemyItem(transform()->position());
}

void EliteEnemy::DisapperEndEvent() {
    GemDropEvent();
    ItemDropEvent();
    if (GameManager* gm = GameManager::instance) {
        // An elite pays even when killed off screen.
        gm->soulCount += 1;
        gm->RunScore += float(Score);
        gm->PlayExplosionSound(1);
        world::Effect(transform()->position(), 7, std::fabs(transform()->lossyScale().x * 2.5f), gm->White,
                      15, Icon, true, 0, false);
    }
    gameObject()->SetActive(false);
}

void EliteEnemy::OnDisable() {
    // A leftover Attack or EndInvinciblity timer would otherwise fire in the next life. Clearing
    // Visible makes that life wait to be seen again.
    CancelInvoke();
    Visible = false;
    ReturnToPool();
}

}  // namespace emberstep
