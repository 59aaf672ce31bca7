/*
 * Each setter reads the whole position, changes one coordinate and writes it back, so the other
 * axes keep their values.
 */
#include "game/ui/TransformMoveFunction.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace emberstep {

void TransformMoveFunction::SetXPos(float Pos) {
    // In UI mode an object without a RectTransform is left alone; there is no fallback to the
    // world position.
    if (isUIRect) {
        if (auto* rt = GetComponent<ember::RectTransform>()) rt->anchoredPosition.x = Pos;
        return;
    }
    ember::Vec3 p = transform()->position();
    p.x = Pos;
    transform()->SetPosition(p);
}

void TransformMoveFunction::SetYPos(float Pos) {
    if (isUIRect) {
        if (auto* rt = GetComponent<ember::RectTransform>()) rt->anchoredPosition.y = Pos;
        return;
    }
    ember::Vec3 p = transform()->position();
    p.y = Pos;
    transform()->SetPosition(p);
}

// isUIRect is not consulted here: calling it twice with 2 moves the object 4 world units, even in
// UI mode.
void TransformMoveFunction::AddXPos(float Pos) {
    ember::Vec3 p = transform()->position();
    p.x += Pos;
    transform()->SetPosition(p);
}

void TransformMoveFunction::AddYPos(float Pos) {
    ember::Vec3 p = transform()->position();
    p.y += Pos;
    transform()->SetPosition(p);
}

}  // namespace emberstep
