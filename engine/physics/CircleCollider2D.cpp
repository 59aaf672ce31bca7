/*
 * Changes the circle radius and asks for a rebuild only when it differs.
 */
#include "engine/physics/CircleCollider2D.h"

namespace ember {

void CircleCollider2D::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

}  // namespace ember
