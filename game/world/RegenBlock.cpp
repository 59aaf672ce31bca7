/*
 * Breaks a block on a sword hit and, for the regrowing kind, runs a timed routine that blinks it
 * back. isDestructible doubles as the state: TakeDamage clears it so that a broken block ignores
 * further hits, and Regenerate sets it again as its last step.
 */
#include "game/world/RegenBlock.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/world/Particles.h"

namespace emberstep {

void RegenBlock::OnEnable() {
    if (!isDestructible || !spriteRenderer) return;
    if (GameManager* gm = GameManager::instance)
        spriteRenderer->color = isRegen ? gm->EnemyColor.min : gm->GlassColor.min;
}

void RegenBlock::TakeDamage() {
    if (!isDestructible) return;
    isDestructible = false;
    if (solidCollider) solidCollider->SetEnabled(false);
    if (GameManager* gm = GameManager::instance) {
        if (Particles* fx = gm->SpawnEffect(transform()->position())) {
            ember::Color c = spriteRenderer ? spriteRenderer->color : ember::Color{};
            fx->SetParticle(7.5f, 1.25f, {c, c}, 10, Glass, true, 1.25f, false);
        }
        gm->PlayBreakSound(0.25f);
    }
    // The one-time kind just leaves play. The regrowing kind must stay active to run its routine,
    // so only its collider is off meanwhile.
    if (!isRegen) {
        gameObject()->SetActive(false);
        return;
    }
    StartRoutine(Regenerate());
    if (spriteRenderer) spriteRenderer->sprite = Regen;
}

bool RegenBlock::OnHit(const Hit& hit) {
    if (hit.by != HitBy::Sword || !isDestructible) return false;
    TakeDamage();
    return true;
}

ember::Routine RegenBlock::Regenerate() {
    co_await ember::WaitSeconds{kRegrowDelay};
    i = 0;
    if (spriteRenderer) spriteRenderer->sprite = Regen;
    co_await ember::WaitSeconds{kBlinkTime};
    // Five Glass and four Regen phases of 0.1 s make 0.9 s; with the 1.5 s delay and the first 0.1
    // s of Regen, the block is solid again after 2.5 s.
    for (;;) {
        if (spriteRenderer) spriteRenderer->sprite = Glass;
        co_await ember::WaitSeconds{kBlinkTime};
        if (i >= kBlinks) break;
        ++i;
        if (spriteRenderer) spriteRenderer->sprite = Regen;
        co_await ember::WaitSeconds{kBlinkTime};
    }
    if (spriteRenderer) {
        spriteRenderer->sprite = Glass;
        spriteRenderer->SetEnabled(true);
    }
    if (solidCollider) solidCollider->SetEnabled(true);
    isDestructible = true;
}

}  // namespace emberstep
