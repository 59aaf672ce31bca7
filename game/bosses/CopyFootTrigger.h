#pragma once
// The Copy boss's foot sensor: landing on the arena's floor (or on the hero)
// gives it its jumps back.
#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"

namespace emberstep {

class CopyFootTrigger : public ember::Component {
public:
    ember::ObjectHandle boss;  // the CopyBoss's object, weak

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnTriggerStay2D(ember::Collider2D& other) override;
    void OnTriggerExit2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
