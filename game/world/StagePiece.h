#pragma once
// What the pooled pieces of a stage (blocks, boxes, rocks, gears, drop items)
// share: the camera's flags, the dead end clearing them, and going back to their
// pool when switched off. Each kind says in Struck what any other hit does.
#include "engine/core/Component.h"
#include "game/flow/Pooled.h"
#include "game/world/Hittable.h"

namespace emberstep {

class StagePiece : public Hittable {
public:
    bool Visible = false;
    bool Showed = false;  // seen once since its set-up: only seen pieces pay

    // The dead end clears any piece; everything else is the kind's own rule.
    bool OnHit(const Hit& hit) final;
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    // Cancels its scheduled steps and goes back to its pool.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

protected:
    virtual bool Struck(const Hit& /*hit*/) { return false; }
};

}  // namespace emberstep
