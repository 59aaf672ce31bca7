#pragma once
// The one hit interface. Whatever can be struck (an enemy, a block, a gear, a
// rock, a box, a bullet, the hero) decides itself what a hit does to it; the
// sword and the foot call OnHit with what they know, and a contact with the dead
// end or one of the hero's shots is sorted into a hit once, by HitByContact.
// It is a component base (not a second base beside Component), so finding a
// component stays a single-inheritance cast.
#include <cstdint>

#include "engine/core/Component.h"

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
};

struct Hit {
    HitBy by = HitBy::Sword;
    int damage = 0;
    bool inFlight = false;
};

class Hittable : public ember::Component {
public:
    // What the hit does to this object (nothing, unless the kind says so); true
    // when the blow landed, which gives the hero his jumps back after a swing.
    virtual bool OnHit(const Hit& /*hit*/) { return false; }

    // A contact that is a hit (the dead end, the hero's shots) goes to OnHit;
    // false when the toucher strikes nothing.
    bool HitByContact(const ember::Collider2D& other);
};

// What answers hits for a collider: its own object, the body it sits on, or one of
// its parents. Null when there is none or it is out of play.
Hittable* HittableOf(const ember::Collider2D& collider);

}  // namespace emberstep
