#pragma once
// Box collider: size in the object's local units, scaled by its lossy scale.
#include "engine/physics/Collider2D.h"

namespace ember {

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Shape::Box) {}
    explicit BoxCollider2D(Vec2 size) : Collider2D(Shape::Box) { size_ = size; }

    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
};

}  // namespace ember
