#pragma once
// What a collision handler is told about one contact between two solid colliders.
#include "engine/core/Math.h"

namespace ember {

class Collider2D;
class Rigidbody2D;
class GameObject;

// As in most 2D engines, the plain names describe the OTHER side of the contact and the
// "other" names describe the side that receives the call:
//   collider / rigidbody / gameObject  -> the object we touched
//   otherCollider / otherRigidbody     -> our own collider and body
struct Collision2D {
    static constexpr int kMaxPoints = 2;

    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // null when the other collider is static
    Rigidbody2D* otherRigidbody = nullptr;  // null when our collider is static
    GameObject* gameObject = nullptr;       // the other collider's object

    // World contact points of this step. Empty on Exit and when the contact was
    // already gone by the time the call was made.
    int pointCount = 0;
    Vec2 points[kMaxPoints]{};
    // Unit normal pointing from the other collider toward ours (a ball resting on the
    // floor gets (0, 1)).
    Vec2 normal{};
    // Velocity of the other body minus ours. On Enter it is taken before the solver
    // resolved the impact, so its length is the impact speed.
    Vec2 relativeVelocity{};
};

}  // namespace ember
