#include "game/world/Hittable.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"

namespace emberstep {

bool Hittable::HitByContact(const ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::DeadEnd)) return OnHit({HitBy::DeadEnd});
    if (o->CompareTag(tag::PlayerSpecial)) return OnHit({HitBy::Dagger});
    if (o->CompareTag(tag::PlayerBullet)) return OnHit({HitBy::Shot});
    return false;
}

Hittable* HittableOf(const ember::Collider2D& collider) {
    const ember::GameObject* g = collider.gameObject();
    Hittable* h = g->GetComponent<Hittable>();
    if (!h)
        if (const ember::Rigidbody2D* rb = collider.attachedRigidbody())
            h = rb->gameObject()->GetComponent<Hittable>();
    if (!h) h = g->GetComponentInParent<Hittable>();
    return h && h->gameObject()->activeInHierarchy() ? h : nullptr;
}

void Hittable::ReturnToPool() {
    // A controller that has gone (a scene being torn down) keeps no pools. An object
    // being freed still leaves the hand-out list, but never enters its pool.
    if (!owner_ || owner_ != GameManager::instance) return;
    owner_->TakeBack(*this, !HandPlaced() && !gameObject()->destroyed());
}

}  // namespace emberstep
