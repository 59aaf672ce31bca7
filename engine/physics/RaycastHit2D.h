#pragma once
// Result of a ray cast: the nearest collider hit, or nothing (collider null).
#include "engine/core/Math.h"

namespace ember {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};
    Vec2 normal{};       // surface normal at the hit, facing the ray's origin
    float distance = 0;  // from the origin along the ray
    float fraction = 0;  // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace ember
