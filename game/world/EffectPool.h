#pragma once
// Bursts come and go in numbers: an effect that has finished parks (its object
// switched off) and the next burst takes it back, reset to its template's settings,
// so steady play builds no objects for effects and every use starts as a fresh one.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace emberstep {

class Particles;

class EffectPool {
public:
    EffectPool() = default;
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;
    ~EffectPool();

    // A parked effect placed at point, else a new one built from the template.
    Particles* Spawn(ember::Scene& scene, const ember::Template& effect, ember::Vec3 point);
    // Builds and parks effects up to `count` before play, so a stage's ordinary
    // bursts never build one mid-run.
    void Prepare(ember::Scene& scene, const ember::Template& effect, ember::Vec3 parking, int count);
    int size() const { return int(all_.size()); }

private:
    friend class Particles;
    static constexpr size_t kMostSparesAtOnce = 64;
    Particles* Build(ember::Scene& scene, const ember::Template& effect, ember::Vec3 point);
    void Forget(Particles* fx);
    std::vector<Particles*> all_;  // every live effect this pool made
};

}  // namespace emberstep
