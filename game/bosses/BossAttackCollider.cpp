/*
 * Deals with what a boss's attack touches. The hero loses health and, when Halt is set, is also
 * pushed; a PlayerSpecial object with a Bullet is parried if ParryAttack is on.
 */
#include "game/bosses/BossAttackCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/Bullet.h"

namespace emberstep {

void BossAttackCollider::OnTriggerEnter2D(ember::Collider2D& other) {
    ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::Player)) {
        GameManager* gm = GameManager::instance;
        Player* hero = gm ? gm->player : nullptr;
        if (!hero) return;
        hero->TakeDamage(Damage, false);
        // Halt gates only the push; the damage lands either way.
        if (!Halt) return;
        // A boss facing left (x scale 0 or more) throws the hero to the left.
        const ember::GameObject* b = boss.Get();
        // Without a boss the scale counts as 0, so the push goes left.
        const float scaleX = b ? b->transform()->localScale().x : 0;
        hero->TakeShock(scaleX >= 0 ? -pushX : pushX, pushY);
    } else if (ParryAttack && o->CompareTag(tag::PlayerSpecial)) {
        if (Bullet* shot = o->GetComponent<Bullet>()) shot->Parry();
    }
}

}  // namespace emberstep
