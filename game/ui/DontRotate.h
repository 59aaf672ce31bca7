#pragma once
// Keeps an object upright (at a fixed turn about the view axis) whatever its
// parents do: set every frame, and again after every other frame update.
#include "engine/core/Component.h"

namespace emberstep {

class DontRotate : public ember::Component {
public:
    float rotationZ = 0;  // degrees

    void Update() override;
    void LateUpdate() override;
};

}  // namespace emberstep
