#pragma once
// A spike trap on an iron block: pops up when the hero's foot or head comes near
// and sinks again when its animation ends. Hurts through the hero's foot sensor.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/flow/Pooled.h"

namespace ember {
class Animator;
class SpriteRenderer;
}  // namespace ember

namespace emberstep {

class Spike : public Hittable {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Spike;
    // The animation bool that raises the teeth (content/anim/spike.json).
    static constexpr const char* kSpikeUp = "SpikeUp";

    bool isMapObject = false;
    ember::Animator* animator = nullptr;
    ember::SpriteRenderer* spikeRenderer = nullptr;

    Spike();
    // Spikes keep their own warning tone whatever the theme colours, unless the
    // colour-blind-safe palette gives hazards one.
    void SetColor();
    void StartEvent();
    void EndEvent();

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    // Back to GameManager::SpikePool unless hand-placed.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

protected:
    bool HandPlaced() const override { return isMapObject; }

private:
    // The teeth's own tone, as the template painted them, kept at the first repaint.
    std::optional<ember::Color> ownTone_;
};

}  // namespace emberstep
