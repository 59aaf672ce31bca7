#pragma once
// The one effect component: every burst of the game (breaks, hits, pickups) is an
// effect object whose caller configures and fires it with SetParticle. The effect
// template's particle system switches its object off once it has finished, and the
// effect pool hands it out again as new.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSettings.h"

namespace ember {
class ParticleSystem;
struct Sprite;
}  // namespace ember

namespace emberstep {

class EffectPool;

class Particles : public ember::Component {
public:
    // The alpha multiplier a floating burst (no collision, no gravity) reaches at the
    // end of its life: below zero, so it is clear after 1 / (1 - kPuffEndAlpha) of it.
    static constexpr float kPuffEndAlpha = -2.0f;

    ember::ParticleSystem* particle = nullptr;

    // noshape true emits from a point; false keeps the template's emission shape.
    void SetParticle(float speed, float size, ember::ColorGradient startcolor, int maxparticles,
                     const ember::Sprite* sprite, bool collision, float gravity, bool noshape);

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

private:
    friend class EffectPool;
    // Back to the template's settings with nothing alive, as a just-built effect.
    void Refresh();
    ember::ParticleSettings fresh_;
    EffectPool* pool_ = nullptr;
};

}  // namespace emberstep
