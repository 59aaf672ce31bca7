/*
 * Carries an enemy through one pooled life: set-up, first sight, hits, death and return to the
 * pool. OnHit sorts a hit by its source into TakeDamage or the kind's own hooks, and in the common
 * case both paths end in Disappear and CommonDeath, which pays out and switches the object off.
 * OnDisable then clears what must not leak into the next life. Visible and Showed tie it together:
 * the first decides whether a death pays at all, the second whether it earns score.
 */
#include "game/enemies/BaseEnemy.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/DropItems.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
constexpr float kGemScatter = 2.5f;   // gems land within this distance of the enemy
constexpr float kDropLevelLimit = 4;  // level-4 enemies (summoned ones) drop nothing
}  // namespace

void BaseEnemy::Start() {
    if (GameManager* gm = GameManager::instance) Player = gm->playerObject;
}

void BaseEnemy::SetEnemy(float level) {
    Level = level;
}

bool BaseEnemy::HeroActive() const {
    return Player && Player->activeInHierarchy();
}

void BaseEnemy::Update() {
    // Refreshed on each update, so AI code that tests the flag stops while the hero is missing or
    // inactive.
    AIUpdate = HeroActive();
}

void BaseEnemy::OnBecameVisible() {
    Visible = true;
    // Leaving and re-entering the view must not count the same enemy twice; StartLife clears the
    // flag for the next life.
    if (Showed) return;
    if (CountsAsMet())
        if (GameManager* gm = GameManager::instance) gm->maxSoulCount += 1;
    Showed = true;
}

void BaseEnemy::OnBecameInvisible() {
    Visible = false;
}

void BaseEnemy::TakeDamage(int Damage) {
    Health -= Damage;
    if (GameManager* gm = GameManager::instance) gm->PlayEnemyHitSound(1);
    // Disappear is virtual, so a kind can replace the death without touching the damage sum.
    // Damage beyond the remaining health has no extra effect.
    if (Health <= 0)
        Disappear();
    else if (animator)
        animator->SetTrigger(anim::Hit);
}

void BaseEnemy::Disappear() {
    CommonDeath(Icon, Showed, 2 * Level);
}

bool BaseEnemy::OnHit(const Hit& hit) {
    switch (hit.by) {
        case HitBy::Sword:
            TakeDamage(hit.damage);
            return true;
        case HitBy::Stomp:
            // Weak, low enemies pay more when stomped.
            if (Health <= kStompBonusMaxHealth && Level <= kStompBonusMaxLevel) {
                // Raised before the damage, because a killing stomp pays out Gem and Score inside
                // TakeDamage.
                Gem *= GameManager::StompMultiplier;
                Score *= GameManager::StompMultiplier;
            }
            TakeDamage(hit.damage);
            return true;
        case HitBy::Shot:
        case HitBy::Dagger:
            ShotBy(hit.by);
            return true;
        case HitBy::DeadEnd:
            // Returns false, unlike the hero's attacks above, even though the enemy is removed by
            // default.
            ReachedByDeadEnd();
            return false;
        default:
            return false;
    }
}

void BaseEnemy::OnTriggerEnter2D(ember::Collider2D& other) {
    HitByContact(other);
}

void BaseEnemy::OnDisable() {
    // A call still pending would otherwise fire into the next life of the pooled object.
    CancelInvoke();
    // A parked enemy hears nothing from the camera; its next life starts unseen.
    Visible = false;
    ReturnToPool();
}

void BaseEnemy::SetColor() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    enemyColor = gm->EnemyColor;
    for (ember::SpriteRenderer* r : coloredSprites)
        if (r) r->color = enemyColor.min;
}

void BaseEnemy::StartLife(float level, int scorePerLevel) {
    Level = level;
    // Fractions are cut before multiplying: level 2.5 gives 4 gems, not 5.
    Gem = 2 * int(std::trunc(level));
    Score = scorePerLevel * int(std::trunc(level));
    Showed = false;
}

void BaseEnemy::WarnUnknownLevel(std::string_view kindWord) const {
    std::string line = gameObject()->name();
    line += kindWord;
    // Levels are whole numbers in practice; print them as the designers typed them.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(Level));
    line += buf;
    line += "에 해당하는 레벨이 없음";
    ember::Log::Warning(line);
}

void BaseEnemy::CommonDeath(const ember::Sprite* icon, bool credit, float itemChance) {
    // Two killing contacts in one step must not pay twice.
    if (!gameObject()->activeInHierarchy()) return;
    GameManager* gm = GameManager::instance;
    // Removed while off screen (the dead end, a stage clear): no reward at all.
    if (Visible && gm) {
        if (credit) {
            gm->RunScore += float(Score);
            gm->soulCount += 1;
        }
        gm->PlayExplosionSound(1);
        const ember::Vec3 pos = transform()->position();
        // The x scale can be negative, since its sign also holds the facing, so the burst size
        // takes the absolute value.
        world::Effect(pos, 5, std::fabs(transform()->lossyScale().x * 1.5f), gm->White, 3, icon, false, 0,
                      false);
        // Gem is still filled in at level 4 (8 gems), but this test keeps them from appearing and
        // skips the item roll too.
        if (Level < kDropLevelLimit) {
            ember::Random& rng = random().gameplay;
            for (int i = 0; i < Gem; ++i) {
                float dx = rng.Range(-kGemScatter, kGemScatter);
                float dy = rng.Range(-kGemScatter, kGemScatter);
                if (DropItems* item = gm->SpawnItem({pos.x + dx, pos.y + dy})) item->SetItem(ItemType::Gem);
            }
            int r = rng.Range(0, 100);
            // The usual chance is twice the level: at level 3 it is 6, so rolls 0 to 5 drop an
            // item.
            if (itemChance > float(r)) world::DropEnemyItem(pos);
        }
    }
    // Comes last because OnDisable clears Visible, which the reward above depends on. It also
    // makes the check at the top stop a second death.
    gameObject()->SetActive(false);
}

}  // namespace emberstep
