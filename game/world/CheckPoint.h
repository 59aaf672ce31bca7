#pragma once
// A trigger laid out in a scene (a boss arena) that moves the respawn point to
// itself when anything at all enters it.
#include "engine/core/Component.h"

namespace emberstep {

class CheckPoint : public ember::Component {
public:
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
