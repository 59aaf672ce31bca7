#pragma once
// Sits on the part of a template that the camera should judge (an enemy's body,
// a rock's sprite) and passes its visibility calls on to the component on the
// object's root, which keeps the Visible and Showed flags.
#include "engine/core/Component.h"

namespace emberstep {

class VisibilityRelay : public ember::Component {
public:
    ember::Component* target = nullptr;

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
