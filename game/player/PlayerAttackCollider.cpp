/*
 * Turns each contact of the sword into a hit on the thing touched. OnTriggerEnter2D builds one hit
 * from the hero's power and flight state, and the other object's tag picks the outcome: a strike
 * through Hittable, a trigger piece switched off in flight, or a boss attack passed to Parry.
 * Parry rewards the hero first and only then works out where to draw the spark.
 */
#include "game/player/PlayerAttackCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/Hittable.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

void PlayerAttackCollider::OnTriggerEnter2D(ember::Collider2D& other) {
    if (!player) return;
    ember::GameObject* o = other.gameObject();
    Player& p = *player;
    const Hit swing{HitBy::Sword, p.Power, p.Wingged};
    // The sword strikes these; what a strike does is the struck thing's own rule.
    static constexpr const char* kStruck[] = {tag::Enemy, tag::Elite, tag::Block,      tag::EnemyBullet,
                                              tag::Box,   tag::Gear,  tag::BlackBlock, tag::Rock};
    for (const char* t : kStruck) {
        if (!o->CompareTag(t)) continue;
        // The struck thing decides through OnHit's result whether the jumps come back; the search
        // ends here either way, since the tag has matched.
        if (Hittable* h = HittableOf(other); h && h->OnHit(swing)) p.RecoverJump();
        return;
    }
    if (o->CompareTag(tag::Trigger)) {
        if (p.Wingged) o->SetActive(false);
    } else if (o->CompareTag(tag::Boss)) {
        // A boss hit gives no jumps back.
        if (Hittable* h = HittableOf(other)) h->OnHit(swing);
    } else if (o->CompareTag(tag::BossAttack)) {
        Parry(other);
    }
}

void PlayerAttackCollider::Parry(ember::Collider2D& bossAttack) {
    Player& p = *player;
    // Jumps, invincibility and sounds come before the overlap test, so the parry counts even when
    // no spark can be placed.
    p.RecoverJump();
    p.ParryingInvincibleTime(kParryInvincibility);
    GameManager* gm = GameManager::instance;
    if (gm) {
        gm->PlayBossAttack1Sound(1);
        gm->PlayBreakSound(1);
    }
    ember::Collider2D* sword = attackCollider;
    if (!sword) return;
    // Flat shapes have no depth: two at different depths never overlap.
    if (sword->transform()->position().z != bossAttack.transform()->position().z) return;
    const ember::Bounds2D a = sword->bounds();
    const ember::Bounds2D b = bossAttack.bounds();
    if (!a.Intersects(b)) return;
    // The overlap runs from the larger minimum to the smaller maximum on each axis. Spans of 0 to
    // 4 and 3 to 7 share 3 to 4, so the spark sits at 3.5.
    const ember::Vec2 lo{std::max(a.min().x, b.min().x), std::max(a.min().y, b.min().y)};
    const ember::Vec2 hi{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
    const ember::Vec3 spark{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0};
    if (!gm) return;
    world::Effect(spark, 15, 1, world::Solid(gm->PlayerColor.max), 5, ParryIcon, false, 0, false);
    world::Effect(spark, 15, 1, world::Solid(gm->EnemyColor.max), 5, ParryIcon, false, 0, false);
}

}  // namespace emberstep
