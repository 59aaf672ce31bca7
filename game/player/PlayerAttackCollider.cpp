#include "game/player/PlayerAttackCollider.h"
#include "game/flow/Tags.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/Gear.h"
#include "game/world/RegenBlock.h"
#include "game/world/Rock.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

void PlayerAttackCollider::OnTriggerEnter2D(ember::Collider2D& other) {
    if (!player) return;
    ember::GameObject* o = other.gameObject();
    Player& p = *player;
    // Tags are exclusive; the first match decides.
    if (o->CompareTag(tag::Enemy) || o->CompareTag(tag::Elite)) {
        p.RecoverJump();
        if (BaseEnemy* e = o->GetComponentInParent<BaseEnemy>()) e->TakeDamage(p.Power);
    } else if (o->CompareTag(tag::Block)) {
        Block* b = o->GetComponentInParent<Block>();
        if (!b) return;
        if (p.Wingged) {
            b->BreakNow();  // iron too, and no jumps back
        } else if (b->isDestructible) {
            p.RecoverJump();
            b->TakeDamage();
        }
    } else if (o->CompareTag(tag::Trigger)) {
        if (p.Wingged) o->SetActive(false);
    } else if (o->CompareTag(tag::EnemyBullet)) {
        p.RecoverJump();
        if (Bullet* b = o->GetComponentInParent<Bullet>()) b->Parry();
    } else if (o->CompareTag(tag::Box)) {
        p.RecoverJump();
        if (Box* b = o->GetComponentInParent<Box>()) b->Crack();
    } else if (o->CompareTag(tag::Gear)) {
        Gear* g = o->GetComponentInParent<Gear>();
        if (!g) return;
        if (p.Wingged) {
            g->BreakNow();
        } else {
            p.RecoverJump();
            g->TakeDamage();
        }
    } else if (o->CompareTag(tag::BlackBlock)) {
        RegenBlock* b = o->GetComponentInParent<RegenBlock>();
        if (b && b->isDestructible) {
            p.RecoverJump();
            b->TakeDamage();
        }
    } else if (o->CompareTag(tag::Rock)) {
        p.RecoverJump();
        if (Rock* r = o->GetComponentInParent<Rock>()) r->TakeDamage(p.Power);
    } else if (o->CompareTag(tag::Boss)) {
        if (BaseEnemy* e = o->GetComponentInParent<BaseEnemy>()) e->TakeDamage(p.Power);
    } else if (o->CompareTag(tag::BossAttack)) {
        Parry(other);
    }
}

void PlayerAttackCollider::Parry(ember::Collider2D& bossAttack) {
    Player& p = *player;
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
    const ember::Vec2 lo{std::max(a.min().x, b.min().x), std::max(a.min().y, b.min().y)};
    const ember::Vec2 hi{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
    const ember::Vec3 spark{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0};
    if (!gm) return;
    world::Effect(spark, 15, 1, world::Solid(gm->PlayerColor.max), 5, ParryIcon, false, 0, false);
    world::Effect(spark, 15, 1, world::Solid(gm->EnemyColor.max), 5, ParryIcon, false, 0, false);
}

}  // namespace emberstep
