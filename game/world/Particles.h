#pragma once
// The one effect component: every burst of the game (breaks, hits, pickups) is a
// fresh effect object whose caller configures and fires it with SetParticle. The
// effect template's particle system removes its own object once it has finished.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class ParticleSystem;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Particles : public ember::Component {
public:
    ember::ParticleSystem* particle = nullptr;

    // noshape true emits from a point; false keeps the template's emission shape.
    void SetParticle(float speed, float size, ember::ColorGradient startcolor, int maxparticles,
                     const ember::Sprite* sprite, bool collision, float gravity, bool noshape);

    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
