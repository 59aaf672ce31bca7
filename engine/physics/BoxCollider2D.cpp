/*
 * Changes the box size and asks for a rebuild only when it differs.
 */
#include "engine/physics/BoxCollider2D.h"

namespace ember {

void BoxCollider2D::SetSize(Vec2 size) {
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

}  // namespace ember
