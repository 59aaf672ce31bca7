#include "game/world/Particles.h"

#include "engine/render/ParticleSystem.h"
#include "game/world/EffectPool.h"

namespace emberstep {

void Particles::Awake() {
    // The template has wired the system: these are the settings of a fresh effect.
    if (particle) fresh_ = particle->settings;
}

void Particles::OnDestroy() {
    if (pool_) pool_->Forget(this);
    pool_ = nullptr;
}

void Particles::Refresh() {
    if (!particle) return;
    particle->Clear();
    particle->settings = fresh_;
}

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
    // A burst that neither falls nor bounces is a puff over the action (a foe's ghost,
    // the hero's arrival, a pickup's flash): it must read as an effect and clear off
    // quickly. Its particles fade to nothing early in their life (the alpha multiplier
    // runs past zero, and drawing clamps it), while the burst keeps the template's
    // life, so the effect parks when it always did. Shards fade over their whole life.
    const bool puff = !collision && gravity == 0;
    s.endAlpha = puff ? kPuffEndAlpha : fresh_.endAlpha;
    particle->Play();
}

}  // namespace emberstep
