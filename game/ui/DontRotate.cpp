/*
 * Both passes write the same absolute angle, so the repeat never adds turn.
 */
#include "game/ui/DontRotate.h"

#include "engine/core/Transform.h"

namespace emberstep {

void DontRotate::Update() {
    transform()->SetRotation(rotationZ);
}

void DontRotate::LateUpdate() {
    transform()->SetRotation(rotationZ);
}

}  // namespace emberstep
