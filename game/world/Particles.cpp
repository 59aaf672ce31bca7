#include "game/world/Particles.h"

#include "engine/render/ParticleSystem.h"

namespace emberstep {

void Particles::SetParticle(float speed, float size, ember::ColorGradient startcolor, int maxparticles,
                            const ember::Sprite* sprite, bool collision, float gravity, bool noshape) {
    if (!particle) return;
    particle->Stop();
    ember::ParticleSettings& s = particle->settings;
    // Constant start values: a range would let the template's defaults leak in.
    s.startSpeed = speed;
    s.startSpeedMax = 0;
    s.startSize = size;
    s.startSizeMax = 0;
    s.startColor = startcolor;
    s.maxParticles = maxparticles;
    s.gravityModifier = gravity;
    s.shapeEnabled = !noshape;
    s.sprite = sprite;
    s.collision = collision;
    particle->Play();
}

}  // namespace emberstep
