#pragma once
// Circle collider: radius in the object's local units, scaled by the larger axis of
// its lossy scale.
#include "engine/physics/Collider2D.h"

namespace ember {

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    explicit CircleCollider2D(float radius) : Collider2D(Shape::Circle) { radius_ = radius; }

    float radius() const { return radius_; }
    void SetRadius(float radius);
};

}  // namespace ember
