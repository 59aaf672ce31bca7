#pragma once
// The one hit interface. Whatever can be struck (an enemy, a block, a gear, a
// rock, a box, a bullet, the hero) decides itself what a hit does to it; the
// sword and the foot call OnHit with what they know, and a contact with the dead
// end or one of the hero's shots is sorted into a hit once, by HitByContact.
//
// It is also the base of every pooled component: the controller's pool table ties
// it to its pool when the pool makes it, and the object gives itself back through
// ReturnToPool from its deactivation hook. Objects placed by hand never had a pool,
// or say so through HandPlaced, and stay out. One base, not two: the engine finds
// components by casts, which cost a step for every class between a kind and
// Component.
#include <cstdint>

#include "engine/core/Component.h"
#include "game/flow/PoolKind.h"

namespace ember {
class Collider2D;
class GameObject;
}  // namespace ember

namespace emberstep {

enum class HitBy : uint8_t {
    Sword,    // the hero's swing; damage is his Power, inFlight while he flies
    Stomp,    // the hero's foot landing on it
    Shot,     // a small shot of the hero (a parried bullet flying back)
    Dagger,   // one of the hero's special daggers
    DeadEnd,  // the rising dead end reached it
    Spike,    // a spike under the hero's foot
    Foe,      // an enemy, its melee reach or its bullet touching the hero's heart
    Crush,    // a solid piece closing on the hero's inner core
};

struct Hit {
    HitBy by = HitBy::Sword;
    int damage = 0;
    bool inFlight = false;
};

class GameManager;

class Hittable : public ember::Component {
public:
    // What the hit does to this object (nothing, unless the kind says so); true
    // when the blow landed, which gives the hero his jumps back after a swing.
    virtual bool OnHit(const Hit& /*hit*/) { return false; }

    // A contact that is a hit (the dead end, the hero's shots) goes to OnHit;
    // false when the toucher strikes nothing.
    bool HitByContact(const ember::Collider2D& other);

    // ---- pool membership ----
    // Off the controller's hand-out list and back to the tail of its own pool.
    void ReturnToPool();
    // True once a pool has made this object.
    bool HasPool() const { return owner_ != nullptr; }
    PoolKind poolKind() const { return kind_; }

protected:
    // A pooled kind that can also be placed by hand answers its flag here.
    virtual bool HandPlaced() const { return false; }

private:
    friend class GameManager;
    GameManager* owner_ = nullptr;
    PoolKind kind_ = PoolKind::Block;
    bool listed_ = false;  // on the controller's hand-out list
};

// What answers hits for a collider: its own object, the body it sits on, or one of
// its parents. Null when there is none or it is out of play.
Hittable* HittableOf(const ember::Collider2D& collider);

}  // namespace emberstep
