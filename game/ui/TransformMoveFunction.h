#pragma once
// Moves an object from animation or button events. Set* place one coordinate (of
// the anchored UI position when isUIRect, else of the world position); Add*
// always move the world position.
#include "engine/core/Component.h"

namespace emberstep {

class TransformMoveFunction : public ember::Component {
public:
    bool isUIRect = false;

    void SetXPos(float Pos);
    void SetYPos(float Pos);
    void AddXPos(float Pos);
    void AddYPos(float Pos);
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
